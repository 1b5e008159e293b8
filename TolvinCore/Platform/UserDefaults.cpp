/*
 * Typed access to settings kept in one JSON object file. Every getter goes through read() and
 * every change through write(), the two places where a FileSystemError is caught and logged, so a
 * caller sees an absent value or an unchanged one instead of that exception. The kind of a value
 * is tested when it is read, not when it is stored. Bytes travel as a one-member object under
 * "$data", a shape set() refuses, so data() cannot take an ordinary object for bytes.
 */
#include "Platform/UserDefaults.hpp"

#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Paths.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tolvin {

namespace {

constexpr std::string_view dataKey = "$data";

const Logger& log()
{
    static const Logger logger { "com.tolvin.core", "settings" };
    return logger;
}

// The Base64 text of a binary value, absent for any other value.
const std::string* dataText(const AnyCodableValue& value)
{
    const JsonObject* object = value.objectValue();
    // An object that holds "$data" beside other members is an ordinary object, so the size has to
    // be exactly one.
    if (!object || object->size() != 1)
        return nullptr;
    const AnyCodableValue* text = object->find(dataKey);
    return text ? text->stringValue() : nullptr;
}

// Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The range test must come before the cast,
// which is undefined for a value that does not fit. -2^63 is itself a valid int64_t, hence the
// strict comparison at the lower end only.
std::optional<int64_t> wholeNumber(double value)
{
    // 2^63 is the first double above the range.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

} // namespace

UserDefaults::UserDefaults(std::filesystem::path file)
    : m_file(std::move(file), 0600, JsonObjectFile::Unreadable::setAside)
{
}

UserDefaults& UserDefaults::standard()
{
    // The path is worked out on the first call and then stays for the life of the process.
    static UserDefaults defaults(Paths::configDirectory() / "settings.json");
    return defaults;
}

std::optional<AnyCodableValue> UserDefaults::read(std::string_view key)
{
    try {
        return m_file.value(key);
    } catch (const FileSystemError& error) {
        log().error("settings_read_failed", { { "path", m_file.file().string() }, { "error", error.what() } });
        return std::nullopt;
    }
}

// An absent value stands for removal of the key, which is how remove() uses it.
void UserDefaults::write(std::string_view key, std::optional<AnyCodableValue> value)
{
    try {
        m_file.setValue(key, std::move(value));
    } catch (const FileSystemError& error) {
        log().error("settings_write_failed", { { "path", m_file.file().string() }, { "setting", key }, { "error", error.what() } });
    }
}

std::optional<AnyCodableValue> UserDefaults::object(std::string_view key)
{
    return read(key);
}

std::optional<std::string> UserDefaults::string(std::string_view key)
{
    const auto value = read(key);
    if (!value || !value->stringValue())
        return std::nullopt;
    return *value->stringValue();
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key)
{
    const auto value = read(key);
    if (!value || !value->arrayValue())
        return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& item : *value->arrayValue()) {
        // One item of another kind makes the whole result absent, so a caller never works with a
        // silently shortened list. An empty array still gives an empty vector.
        if (!item.stringValue())
            return std::nullopt;
        strings.push_back(*item.stringValue());
    }
    return strings;
}

std::optional<std::vector<uint8_t>> UserDefaults::data(std::string_view key)
{
    const auto value = read(key);
    const std::string* text = value ? dataText(*value) : nullptr;
    if (!text)
        return std::nullopt;
    return Base64::decode(*text);
}

bool UserDefaults::boolValue(std::string_view key)
{
    const auto value = read(key);
    if (!value)
        return false;
    if (const auto flag = value->boolValue())
        return *flag;
    // The number is compared with zero without truncation: 0.5 reads as true here, although
    // integer() gives 0 for it.
    if (const auto number = value->numberValue())
        return *number != 0;
    return false;
}

int64_t UserDefaults::integer(std::string_view key)
{
    const auto value = read(key);
    // boolValue() on the value gives an optional, so this asks whether it is a Boolean, not
    // whether it is true; a stored true reads as 0 here.
    if (!value || value->boolValue())
        return 0;
    // Integers are taken directly because a detour through double loses digits above 2^53:
    // 9007199254740993 would become 9007199254740992.
    if (const auto number = value->intValue())
        return *number;
    if (const auto number = value->doubleValue())
        return wholeNumber(*number).value_or(0);
    return 0;
}

double UserDefaults::doubleValue(std::string_view key)
{
    const auto value = read(key);
    if (!value || value->boolValue())
        return 0;
    return value->numberValue().value_or(0);
}

void UserDefaults::set(std::string_view key, AnyCodableValue value)
{
    // Tested before anything is written. The member's own kind does not matter, so {"$data": 5} is
    // refused too, while an object with a second member passes.
    if (const JsonObject* object = value.objectValue(); object && object->size() == 1 && object->contains(dataKey))
        throw std::invalid_argument("A setting cannot be an object whose only member is \"$data\"; use setData.");
    write(key, std::move(value));
}

void UserDefaults::setData(std::string_view key, const std::vector<uint8_t>& bytes)
{
    // Goes straight to write(), since set() would throw for this very shape.
    write(key, AnyCodableValue(JsonObject { { std::string(dataKey), Base64::encode(bytes) } }));
}

void UserDefaults::remove(std::string_view key)
{
    write(key, std::nullopt);
}

} // namespace tolvin
