// The manifest that lets Chrome start the system's native-messaging host: host name,
// description, executable path, transport and the extension origins allowed to use it.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <string>
#include <vector>

namespace tolvin {

struct ChromeNativeHostManifest {
    std::string name {};
    std::string description {};
    // Absolute path of the host executable.
    std::string path {};
    std::string type {};
    std::vector<std::string> allowedOrigins {};

    // The host's manifest for the executable at `path`, keeping the well-formed origins
    // of an earlier manifest after the published one.
    static ChromeNativeHostManifest make(std::string path, const std::vector<std::string>& existingAllowedOrigins = {});

    // The manifest file's bytes: pretty-printed, keys sorted, "/" written "\/". Equal
    // manifests give identical bytes, so an installer can compare them with the file.
    std::string jsonData() const;

    // All five keys ("allowed_origins" for the origins), always written; reading
    // requires them all, with texts and a list of texts, and ignores other keys.
    AnyCodableValue toJSON() const;
    static ChromeNativeHostManifest fromJSON(const AnyCodableValue& json);

    bool operator==(const ChromeNativeHostManifest&) const = default;
};

} // namespace tolvin
