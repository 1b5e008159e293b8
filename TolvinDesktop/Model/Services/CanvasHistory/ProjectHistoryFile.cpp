/*
 * Stores a project's undo history as a binary property list and reads it back, also from XML
 * property lists and earlier JSON files. Encoding goes from the records to a tree of JSON-like
 * values, then to property-list nodes and bytes; decoding runs the other way, with size and depth
 * checked before the library parses anything. In the tree that the records are read from, dates
 * are seconds since 2001. encode() throws on a value it cannot hold, while decode() and read()
 * answer with no value and write() with false.
 */
#include "Model/Services/CanvasHistory/ProjectHistoryFile.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "Platform/SafeFs.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Members under these keys are written as property-list dates, and in JSON files they are
// converted from the older date forms. A date under another key would be stored as a plain number
// and left unconverted in JSON.
constexpr std::array dateKeys { std::string_view("timestamp"), std::string_view("createdAt"), std::string_view("updatedAt"),
    std::string_view("slideUpdatedAt") };
constexpr std::string_view unsupportedDate = "Unsupported history date representation";
// Seconds from 1970 to 2001, the epoch of property-list dates and of the record coding.
constexpr double referenceDateOffset = 978307200;

// As deep as any value may nest; a history is far shallower.
constexpr size_t maximumDepth = AnyCodableValue::maximumNestingDepth;
// The most values a binary property list may expand to: it can refer to one value from
// many places, which the parser copies into each.
constexpr uint64_t maximumBinaryValues = uint64_t(1) << 24;

const Logger& logger()
{
    static const Logger log { "com.merisandu.TolvinDesktop", "CanvasHistory" };
    return log;
}

// Checks nothing: the caller must know that offset + width lies within the bytes, and a width
// above 8 would push the first bytes out. The bytes 01 2C give 1, then 1 * 256 + 44 = 300.
uint64_t bigEndian(std::string_view bytes, size_t offset, size_t width)
{
    uint64_t value = 0;
    for (size_t index = 0; index < width; ++index)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

// Whether a binary property list ("bplist00") is well formed as far as its containers go,
// nests no deeper than maximumDepth and expands to at most maximumBinaryValues values.
// The parser recurses once per level and copies a value referred to from several places,
// so neither may be left to it. Walks the object graph without recursion.
bool isBoundedBinaryPropertyList(std::string_view bytes)
{
    constexpr size_t trailerSize = 32;
    if (bytes.size() < 8 + trailerSize)
        return false;
    const size_t trailer = bytes.size() - trailerSize;
    const size_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const size_t referenceSize = static_cast<unsigned char>(bytes[trailer + 7]);
    const uint64_t objectCount = bigEndian(bytes, trailer + 8, 8);
    const uint64_t top = bigEndian(bytes, trailer + 16, 8);
    const uint64_t tableOffset = bigEndian(bytes, trailer + 24, 8);
    // Later reads rely on these bounds. An object count above the file size cannot be real, and it
    // would set the size of the two vectors below. The offset table must fit before the trailer;
    // dividing the room by the entry size avoids a product that could wrap around.
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8 || objectCount == 0 || objectCount > bytes.size()
        || top >= objectCount || tableOffset > trailer || (trailer - tableOffset) / offsetSize < objectCount)
        return false;

    // The references a container holds: where they start and how many (a dictionary's keys
    // and values); none for anything else. False when the object is malformed.
    struct Container {
        size_t references = 0;
        uint64_t count = 0;
    };
    // Finds an object through the offset table and reads its marker byte: the type in the high
    // half, a count in the low half. 0xD3 is a dictionary of 3 pairs, so it holds 6 references.
    // Anything but an array, set or dictionary leaves the container empty and so counts as a
    // single value.
    const auto containerOf = [&](uint64_t object, Container& container) {
        const uint64_t offset = bigEndian(bytes, static_cast<size_t>(tableOffset + object * offsetSize), offsetSize);
        if (offset >= trailer)
            return false;
        const auto marker = static_cast<unsigned char>(bytes[offset]);
        const unsigned type = marker >> 4;
        container = {};
        if (type != 0xA && type != 0xC && type != 0xD)
            return true;
        size_t at = static_cast<size_t>(offset) + 1;
        uint64_t count = marker & 0x0F;
        // A low half of 15 means that the real count follows as an integer object. After 0xDF, the
        // bytes 10 14 give a width of 1 and a count of 20, hence 40 references starting two bytes
        // further on.
        if (count == 0x0F) {
            if (at >= trailer || (static_cast<unsigned char>(bytes[at]) >> 4) != 0x1)
                return false;
            const size_t width = size_t(1) << (static_cast<unsigned char>(bytes[at]) & 0x0F);
            if (width > 8 || at + 1 + width > trailer)
                return false;
            count = bigEndian(bytes, at + 1, width);
            at += 1 + width;
        }
        if (type == 0xD) {
            // Tested before doubling, since a count of 2^63 would double to 0 and pass for an
            // empty dictionary.
            if (count > trailer)
                return false;
            count *= 2;
        }
        // The subtraction cannot wrap, as the checks above keep the position at or before the
        // trailer. Once this holds, the walk can read each reference without checking its place
        // again.
        if (count > (trailer - at) / referenceSize)
            return false;
        container = { at, count };
        return true;
    };

    // An open object is still on the stack, so a reference to it is a cycle. A done one has its
    // total in expanded and is not walked again, which keeps the work in line with the file's size
    // even where values are shared heavily.
    enum class Visit : uint8_t { unseen, open, done };
    std::vector<Visit> visits(objectCount, Visit::unseen);
    // Values each object expands to, counted once it is done.
    std::vector<uint64_t> expanded(objectCount, 0);
    // One object on the current path: next is the reference to follow, and values counts the
    // object itself plus what its finished children expand to.
    struct Frame {
        uint64_t object;
        Container container;
        uint64_t next = 0;
        uint64_t values = 1;
    };
    std::vector<Frame> stack;
    const auto enter = [&](uint64_t object) {
        Frame frame { object, {} };
        // The stack's size is the nesting level, plain values included, which matches how
        // fromPlist() counts depth from 1 at the root.
        if (stack.size() >= maximumDepth || !containerOf(object, frame.container))
            return false;
        visits[object] = Visit::open;
        stack.push_back(frame);
        return true;
    };
    if (!enter(top))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.container.count) {
            visits[frame.object] = Visit::done;
            expanded[frame.object] = frame.values;
            // Copied first, because the frame is gone after pop_back().
            const uint64_t values = frame.values;
            stack.pop_back();
            // Capped at one above the limit, so sums cannot overflow and still show as too large.
            // If each array refers twice to the next, the totals run 1, 3, 7 and so on: 23 such
            // levels give 2^24 - 1 and pass, 24 give 2^25 - 1 and fail.
            if (!stack.empty())
                stack.back().values = std::min(stack.back().values + values, maximumBinaryValues + 1);
            continue;
        }
        const uint64_t child = bigEndian(bytes, frame.container.references + frame.next * referenceSize, referenceSize);
        // Advanced before enter(), whose push_back() may move the stack's storage and leave this
        // reference dangling.
        ++frame.next;
        if (child >= objectCount || visits[child] == Visit::open)
            return false;
        if (visits[child] == Visit::done) {
            frame.values = std::min(frame.values + expanded[child], maximumBinaryValues + 1);
            continue;
        }
        if (!enter(child))
            return false;
    }
    return expanded[top] <= maximumBinaryValues;
}

// Whether an XML property list nests its arrays and dictionaries no deeper than
// maximumDepth. Counts opening and closing tags; text cannot hold a bare "<".
bool isShallowXMLPropertyList(std::string_view text)
{
    size_t depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at);
        // Gives the text's size when the end mark is missing, which also ends the loop.
        const auto skipTo = [&](std::string_view end) {
            const size_t found = text.find(end, at);
            return found == std::string_view::npos ? text.size() : found;
        };
        if (rest.starts_with("<!--")) {
            at = skipTo("-->");
            continue;
        }
        // Tag names inside character data, as inside comments, are text and must not change the
        // depth.
        if (rest.starts_with("<![CDATA[")) {
            at = skipTo("]]>");
            continue;
        }
        if (rest.starts_with("</array") || rest.starts_with("</dict")) {
            // A closing tag without an opening one must not take the unsigned depth below zero.
            depth -= depth > 0 ? 1 : 0;
            continue;
        }
        if (!rest.starts_with("<array") && !rest.starts_with("<dict"))
            continue;
        const size_t close = text.find('>', at);
        if (close == std::string_view::npos)
            return false;
        // An empty-element tag, with a slash before its end, opens no level. An array within a
        // dictionary brings the depth to 2, and an empty array tag inside it leaves it there.
        if (text[close - 1] != '/' && ++depth > maximumDepth)
            return false;
    }
    return true;
}

bool isDateKey(std::string_view key)
{
    return std::ranges::find(dateKeys, key) != dateKeys.end();
}

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// Needs a finite number, which toPlist() has made sure of. Rounding down keeps the microseconds
// from being negative: -0.25 becomes second -1 and 750000 microseconds.
PlistNode plistDate(double secondsSince2001)
{
    // The library keeps whole seconds in 32 bits; a date outside that span stays a number.
    const double whole = std::floor(secondsSince2001);
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return PlistNode(plist_new_real(secondsSince2001));
    const auto micros = static_cast<int32_t>(std::llround((secondsSince2001 - whole) * 1e6));
    // Rounding can fill up the second: 1.9999999 gives 1000000 microseconds and is written as
    // second 2 with none.
    return PlistNode(micros >= 1000000 ? plist_new_date(static_cast<int32_t>(whole) + 1, 0) : plist_new_date(static_cast<int32_t>(whole), micros));
}

std::string checkedText(const std::string& text)
{
    // The library takes C strings, so text would be cut at its first NUL without notice.
    if (text.find('\0') != std::string::npos)
        throw EncodingError("A property list cannot hold text with a NUL character.");
    return text;
}

// Builds the node tree recursively. Whether a number is a date is known only from its key, so the
// dictionary case passes that down; array elements are never dates. release() hands each child to
// its container, which frees it from then on.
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

// The inverse of toPlist(), throwing on node types a history does not use. The nodes stay owned by
// the root. Dates come back as plain seconds since 2001, which the record coding expects: 10
// seconds and 500000 microseconds give 10.5.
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
        // Brings back the sign of a negative number, whose bits toPlist() stored as unsigned.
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
        // The library allocates the iterator and each key for the caller. The owners free them
        // even when a nested fromPlist() throws.
        const std::unique_ptr<void, decltype(&std::free)> ownedIterator(iterator, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t member = nullptr;
            plist_dict_next_item(node, iterator, &key, &member);
            const std::unique_ptr<char, decltype(&std::free)> ownedKey(key, &std::free);
            // A null member is how the library reports the end of the dictionary.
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
        // Numbers count from 1970: 978307260 becomes 60.
        if (const auto seconds = member.numberValue()) {
            member = *seconds - referenceDateOffset;
            continue;
        }
        const std::string* text = member.stringValue();
        // Text is tried with fractional seconds first and then without. A date key holding
        // anything else, null included, fails the whole file.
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
    // Must stay in place until both members are decoded, as it sets how their dates are read.
    const DateCodingScope dates(DateCodingStrategy::referenceDateSeconds);
    const JsonKeyedReader reader(read);
    return { .historyState = reader.decode<CanvasHistoryState>("historyState"),
        .historyCompatibilitySignature = reader.decode<int64_t>("historyCompatibilitySignature") };
}

std::optional<PersistedProjectHistoryState> decodePropertyList(std::string_view bytes)
{
    const bool isBinary = bytes.starts_with("bplist00");
    // Has to come before the parser, which would already have recursed or copied by the time
    // fromPlist() could count levels.
    if (isBinary ? !isBoundedBinaryPropertyList(bytes) : !isShallowXMLPropertyList(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    // The cast loses nothing, because decode() has turned away anything longer than 32 bits can
    // count.
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistNode owned(root);
    if (!root)
        return std::nullopt;
    try {
        return decodeState(fromPlist(root, 1));
    } catch (const std::exception&) {
        // No value rather than an error, so that decode() can go on to try JSON.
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

// Whether the regular file at `file` (not a link) holds `bytes` or reads back as `state`.
// Dates keep whole microseconds in a file, and the library reads them back truncated from a
// double, so the same history read and encoded again can come out a microsecond earlier:
// what the file reads back as, not what its bytes decode to once more, is compared.
bool readsBackAs(const fs::path& file, std::string_view bytes, const PersistedProjectHistoryState& state)
{
    std::string existing;
    try {
        // A file that is missing, cannot be read or is over the limit counts as different, so
        // write() goes on to replace it.
        existing = SafeFs::readInside(file.parent_path(), file.filename(), ProjectHistoryFile::maximumFileBytes);
    } catch (const std::exception&) {
        return false;
    }
    if (existing == bytes)
        return true;
    const auto stored = ProjectHistoryFile::decode(existing);
    // The second comparison allows for the shift in dates: the state in memory may differ from the
    // stored one by a microsecond while both files read back the same.
    return stored && (*stored == state || stored == ProjectHistoryFile::decode(bytes));
}

} // namespace

std::string ProjectHistoryFile::encode(const PersistedProjectHistoryState& state)
{
    AnyCodableValue value;
    {
        // The date coding applies only while the records are turned into values; toPlist() then
        // works on plain numbers and needs no scope.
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
    // The parser takes a 32-bit length, so a larger size would be cut short in the cast.
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // Property lists come first; whatever does not yield a history that way is tried as JSON.
    if (auto state = decodePropertyList(bytes))
        return state;
    return decodeLegacyJSON(bytes);
}

std::optional<PersistedProjectHistoryState> ProjectHistoryFile::read(const fs::path& projectFolder, std::string_view name)
{
    std::string bytes;
    try {
        bytes = SafeFs::readInside(projectFolder, std::string(name), maximumFileBytes);
    } catch (const FileSystemError& error) {
        // A project without a history file is an ordinary case and is not logged.
        if (error.code() != std::errc::no_such_file_or_directory)
            logger().error("project_history_unreadable", { { "reason", error.what() } });
        return std::nullopt;
    }
    auto state = decode(bytes);
    if (!state)
        logger().error("project_history_unreadable", { { "reason", "no history, or nested too deeply" } });
    return state;
}

bool ProjectHistoryFile::write(const PersistedProjectHistoryState& state, const fs::path& file)
{
    try {
        const std::string bytes = encode(state);
        // Leaves the file untouched when it already holds this history, and still reports success.
        if (readsBackAs(file, bytes, state))
            return true;
        FileSystem::writeFileAtomically(file, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ProjectHistoryFile::remove(const fs::path& file)
{
    // With an error code, remove() does not throw on a file system error, and a file that is
    // already gone is no error.
    std::error_code ignored;
    fs::remove(file, ignored);
}

} // namespace tolvin::desktop
