#include "Model/Services/CanvasHistory/ProjectHistoryFile.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::array dateKeys { std::string_view("timestamp"), std::string_view("createdAt"), std::string_view("updatedAt"),
    std::string_view("slideUpdatedAt") };
constexpr std::string_view unsupportedDate = "Unsupported history date representation";
// Seconds from 1970 to 2001, the epoch of property-list dates and of the record coding.
constexpr double referenceDateOffset = 978307200;

bool isDateKey(std::string_view key)
{
    return std::ranges::find(dateKeys, key) != dateKeys.end();
}

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

PlistNode plistDate(double secondsSince2001)
{
    // The library keeps whole seconds in 32 bits; a date outside that span stays a number.
    const double whole = std::floor(secondsSince2001);
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return PlistNode(plist_new_real(secondsSince2001));
    const auto micros = static_cast<int32_t>(std::llround((secondsSince2001 - whole) * 1e6));
    return PlistNode(micros >= 1000000 ? plist_new_date(static_cast<int32_t>(whole) + 1, 0) : plist_new_date(static_cast<int32_t>(whole), micros));
}

std::string checkedText(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        throw EncodingError("A property list cannot hold text with a NUL character.");
    return text;
}

PlistNode toPlist(const AnyCodableValue& value, bool isDate)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::boolean:
        return PlistNode(plist_new_bool(*value.boolValue()));
    case AnyCodableValue::Kind::integer:
        if (isDate)
            return plistDate(static_cast<double>(*value.intValue()));
        // Negative values keep their bits: the binary form stores 8-byte integers signed.
        return PlistNode(plist_new_uint(static_cast<uint64_t>(*value.intValue())));
    case AnyCodableValue::Kind::floating: {
        const double number = *value.doubleValue();
        if (!std::isfinite(number))
            throw EncodingError("A history cannot hold a NaN or an infinity.");
        return isDate ? plistDate(number) : PlistNode(plist_new_real(number));
    }
    case AnyCodableValue::Kind::string:
        return PlistNode(plist_new_string(checkedText(*value.stringValue()).c_str()));
    case AnyCodableValue::Kind::array: {
        PlistNode array(plist_new_array());
        for (const auto& element : *value.arrayValue())
            plist_array_append_item(array.get(), toPlist(element, false).release());
        return array;
    }
    case AnyCodableValue::Kind::object: {
        PlistNode dict(plist_new_dict());
        for (const auto& [key, member] : *value.objectValue())
            plist_dict_set_item(dict.get(), checkedText(key).c_str(), toPlist(member, isDateKey(key)).release());
        return dict;
    }
    case AnyCodableValue::Kind::null:
        break;
    }
    throw EncodingError("A property list cannot hold a null value.");
}

AnyCodableValue fromPlist(plist_t node, size_t depth)
{
    if (depth > AnyCodableValue::maximumNestingDepth)
        throw DecodingError::dataCorrupted("The property list is nested too deeply.");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return flag != 0;
    }
    case PLIST_UINT: {
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        return static_cast<int64_t>(bits);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        return static_cast<double>(seconds) + static_cast<double>(micros) / 1e6;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return std::string(text ? text : "", text ? length : 0);
    }
    case PLIST_ARRAY: {
        AnyCodableValue::Array elements;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t index = 0; index < count; ++index)
            elements.push_back(fromPlist(plist_array_get_item(node, index), depth + 1));
        return AnyCodableValue(std::move(elements));
    }
    case PLIST_DICT: {
        AnyCodableValue::Object members;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> ownedIterator(iterator, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t member = nullptr;
            plist_dict_next_item(node, iterator, &key, &member);
            const std::unique_ptr<char, decltype(&std::free)> ownedKey(key, &std::free);
            if (!member)
                break;
            members.set(key ? key : "", fromPlist(member, depth + 1));
        }
        return AnyCodableValue(std::move(members));
    }
    default:
        break;
    }
    throw DecodingError::dataCorrupted("The property list holds a value a history cannot.");
}

// An earlier JSON file: its dates become seconds since 2001, as the record coding reads them.
void convertLegacyDates(AnyCodableValue& value)
{
    if (auto* array = value.arrayValue()) {
        for (auto& element : *array)
            convertLegacyDates(element);
        return;
    }
    auto* object = value.objectValue();
    if (!object)
        return;
    for (auto& [key, member] : *object) {
        if (!isDateKey(key)) {
            convertLegacyDates(member);
            continue;
        }
        if (const auto seconds = member.numberValue()) {
            member = *seconds - referenceDateOffset;
            continue;
        }
        const std::string* text = member.stringValue();
        std::optional<Date> date = text ? DateTime::parseISO8601Fractional(*text) : std::nullopt;
        if (!date && text)
            date = DateTime::parseISO8601(*text);
        if (!date)
            throw DecodingError::dataCorrupted(std::string(unsupportedDate));
        member = DateTime::timeIntervalSinceReferenceDate(*date);
    }
}

PersistedProjectHistoryState decodeState(const AnyCodableValue& value)
{
    // Reading back what JSON would give: whole numbers as integers, no NaN.
    value.checkJSONRoundTrip();
    const AnyCodableValue read = value.numbersAsRead();
    const DateCodingScope dates(DateCodingStrategy::referenceDateSeconds);
    const JsonKeyedReader reader(read);
    return { .historyState = reader.decode<CanvasHistoryState>("historyState"),
        .historyCompatibilitySignature = reader.decode<int64_t>("historyCompatibilitySignature") };
}

std::optional<PersistedProjectHistoryState> decodePropertyList(std::string_view bytes)
{
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistNode owned(root);
    if (!root)
        return std::nullopt;
    try {
        return decodeState(fromPlist(root, 1));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<PersistedProjectHistoryState> decodeLegacyJSON(std::string_view bytes)
{
    try {
        AnyCodableValue value = AnyCodableValue::parse(bytes);
        convertLegacyDates(value);
        return decodeState(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::string ProjectHistoryFile::encode(const PersistedProjectHistoryState& state)
{
    AnyCodableValue value;
    {
        const DateCodingScope dates(DateCodingStrategy::referenceDateSeconds);
        value = JsonKeyedWriter()
                    .encode("historyState", state.historyState)
                    .encode("historyCompatibilitySignature", state.historyCompatibilitySignature)
                    .finish();
    }
    const PlistNode root = toPlist(value, false);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    const std::unique_ptr<char, decltype(&plist_to_bin_free)> owned(bytes, &plist_to_bin_free);
    if (!bytes)
        throw EncodingError("The history could not be written as a property list.");
    return std::string(bytes, length);
}

std::optional<PersistedProjectHistoryState> ProjectHistoryFile::decode(std::string_view bytes)
{
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    if (auto state = decodePropertyList(bytes))
        return state;
    return decodeLegacyJSON(bytes);
}

std::optional<PersistedProjectHistoryState> ProjectHistoryFile::read(const fs::path& file)
{
    std::string bytes;
    try {
        bytes = FileSystem::readRegularFile(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return decode(bytes);
}

bool ProjectHistoryFile::write(const PersistedProjectHistoryState& state, const fs::path& file)
{
    try {
        FileSystem::writeFileAtomically(file, encode(state));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ProjectHistoryFile::remove(const fs::path& file)
{
    std::error_code ignored;
    fs::remove(file, ignored);
}

} // namespace tolvin::desktop
