// The user's preferences: a flat map from the application's key strings to values, in
// $XDG_CONFIG_HOME/Tolvin/settings.json.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/JsonObjectFile.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Values are JSON values; binary values are stored as {"$data": "<Base64>"}. The file is
// readable by the user alone (0600), written atomically on every change and re-read
// whenever another process changed it. A file that is not a JSON object is set aside
// ("settings.json.unreadable-<time>") and the settings start empty. Thread-safe.
//
// Like the platform's user defaults, setters never throw: a write that fails (a full
// disk, a folder that cannot be created) is logged and the previous value stays.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);

    // The process's store, on Paths::configDirectory()/"settings.json".
    static UserDefaults& standard();

    const std::filesystem::path& file() const { return m_file.file(); }

    // The stored value as it is; absent when missing.
    std::optional<AnyCodableValue> object(std::string_view key);
    std::optional<std::string> string(std::string_view key);
    std::optional<std::vector<std::string>> stringArray(std::string_view key);
    // Binary values only (see setData); absent for anything else.
    std::optional<std::vector<uint8_t>> data(std::string_view key);
    // false, 0 and 0.0 when missing or of another kind; numbers convert between each
    // other (a fraction truncates toward zero, out-of-range values give 0), and a number
    // reads as a Boolean when it is not zero.
    bool boolValue(std::string_view key);
    int64_t integer(std::string_view key);
    double doubleValue(std::string_view key);

    // Throws std::invalid_argument for an object whose only member is "$data", which
    // would read back as binary data.
    void set(std::string_view key, AnyCodableValue value);
    void setData(std::string_view key, const std::vector<uint8_t>& bytes);
    void remove(std::string_view key);

private:
    std::optional<AnyCodableValue> read(std::string_view key);
    void write(std::string_view key, std::optional<AnyCodableValue> value);

    JsonObjectFile m_file;
};

} // namespace tolvin
