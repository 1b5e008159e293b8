// Tokens and keys the user gave the application, kept apart from the settings in
// $XDG_CONFIG_HOME/Tolvin/secrets.json.
#pragma once

#include "Platform/JsonObjectFile.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// A flat map of names to texts in a file readable by the user alone (0600; wider
// permissions found on an existing file are narrowed), written atomically, never logged.
// Unlike the settings, a secrets file that cannot be read is never moved or replaced:
// every call throws FileSystemError until it is mended. Thread-safe.
class SecretsFile {
public:
    explicit SecretsFile(std::filesystem::path file);

    // The process's file, Paths::configDirectory()/"secrets.json".
    static SecretsFile& standard();

    const std::filesystem::path& file() const { return m_file.file(); }

    // Absent when missing or not a text.
    std::optional<std::string> secret(std::string_view name);
    void setSecret(std::string_view name, std::string_view value);
    void removeSecret(std::string_view name);

private:
    void narrowPermissions() const;

    JsonObjectFile m_file;
};

} // namespace tolvin
