// Facts about the running machine and operating system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct SystemInfo {
    SystemInfo() = delete;

    // The machine hardware name of the uname record ("x86_64", "aarch64"); empty when the
    // system does not say.
    static std::string machineHardwareName();

    // The version of the running distribution: VERSION_ID of os-release(5), read from
    // /etc/os-release, else /usr/lib/os-release ("12", "22.04"). Absent when neither file
    // names one (rolling releases leave it out).
    static std::optional<std::string> operatingSystemVersion();

    // VERSION_ID of os-release text: its value with the shell quoting of that format
    // removed. Absent when the text has no such line.
    static std::optional<std::string> osReleaseVersionID(std::string_view osRelease);
};

} // namespace tolvin
