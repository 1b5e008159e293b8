// The identity of the system's Chrome native-messaging host: its name, manifest file
// name, transport, the published extension, and which extension origins may start it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct ChromeNativeHostConfiguration {
    ChromeNativeHostConfiguration() = delete;

    static constexpr std::string_view hostName = "com.merisandu.tolvin";
    static constexpr std::string_view manifestFilename = "com.merisandu.tolvin.json";
    static constexpr std::string_view hostDescription = "Tolvin native messaging host";
    static constexpr std::string_view transportType = "stdio";
    static constexpr std::string_view publishedExtensionID = "ocnbaihmdgpfjlekoanbhcpigmfdljke";
    static constexpr std::string_view publishedAllowedOrigin = "chrome-extension://ocnbaihmdgpfjlekoanbhcpigmfdljke/";

    // The extension's listing page in the Chrome Web Store.
    static const std::string& publishedWebStoreURLString();

    // The published origin first, then every distinct well-formed origin of
    // `existingOrigins` in order of first appearance; malformed ones are dropped.
    static std::vector<std::string> mergedAllowedOrigins(const std::vector<std::string>& existingOrigins);

    // Where Chrome and Chromium look for this user's host manifests on Linux:
    // $XDG_CONFIG_HOME/google-chrome/NativeMessagingHosts and
    // $XDG_CONFIG_HOME/chromium/NativeMessagingHosts. Nothing is created.
    static std::vector<std::filesystem::path> manifestDirectories();

private:
    // "chrome-extension://" + 32 lower-case letters + "/", once trimmed; absent otherwise.
    static std::optional<std::string> normalizedAllowedOrigin(std::string_view origin);
};

} // namespace tolvin
