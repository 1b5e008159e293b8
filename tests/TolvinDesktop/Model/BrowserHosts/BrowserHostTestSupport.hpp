// Running a browser host as Chrome does: framed messages on its standard input, its
// replies read back from standard output, with the app group in a scratch data folder.
#pragma once

#include "TolvinBridge/AppGroupBridge.hpp"
#include "support/TestFolder.hpp"

#include "Platform/Process.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop::testing {

inline std::string frame(std::string_view body)
{
    const auto length = static_cast<uint32_t>(body.size());
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((length >> shift) & 0xff);
    return bytes + std::string(body);
}

// The frames' bodies in `output`; a cut frame at the end is left out.
inline std::vector<std::string> framesOf(std::string_view output)
{
    std::vector<std::string> bodies;
    while (output.size() >= 4) {
        const auto byte = [&](size_t index) { return static_cast<uint32_t>(static_cast<unsigned char>(output[index])); };
        const uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        if (output.size() - 4 < length)
            break;
        bodies.emplace_back(output.substr(4, length));
        output.remove_prefix(4 + length);
    }
    return bodies;
}

// A scratch data folder holding the app group, and the host program run over it.
class HostScratch {
public:
    tolvin::testing::TestFolder folder { "tolvin-browser-host" };

    EnvironmentMap environment() const
    {
        EnvironmentMap environment = ProcessEnvironment::snapshot();
        environment["XDG_DATA_HOME"] = (folder.path() / "data").string();
        return environment;
    }

    bridge::AppGroupBridge group() const { return bridge::AppGroupBridge((folder.path() / "data" / "Tolvin" / "group")); }
    // Makes the group's folder as the application would and returns the group.
    bridge::AppGroupBridge makeGroup() const
    {
        const auto container = folder.path() / "data" / "Tolvin" / "group";
        bridge::AppGroupBridge::ensurePrivateDirectory(folder.path() / "data");
        bridge::AppGroupBridge::ensurePrivateDirectory(folder.path() / "data" / "Tolvin");
        bridge::AppGroupBridge::ensurePrivateDirectory(container);
        return bridge::AppGroupBridge(container);
    }

    ProcessResult run(const std::string& program, std::string input, std::vector<std::string> arguments = {}) const
    {
        ProcessOptions options { .executable = program, .arguments = std::move(arguments), .environment = environment() };
        options.standardInput = ProcessInput::bytes;
        options.stdinBytes = std::move(input);
        // A generous bound: a healthy run takes milliseconds.
        return Process::runToCompletion(options, std::chrono::minutes(2));
    }
};

} // namespace tolvin::desktop::testing
