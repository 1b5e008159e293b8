/*
 * Packs lists of ids or file paths into one-key JSON objects and reads them back. Both codecs use
 * the same pair of helpers: one wraps an array of strings under a key, the other accepts an object
 * only when the array under that key consists of strings throughout. Repeats are dropped on the
 * way out and again on the way in, so a reader need not rely on the writer for it. The key a codec
 * writes must stay equal to the key it reads.
 */
#include "Model/Utilities/DragTypes.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Needs nothing but equality from the type and keeps the first of equal values, so [b, a, b] gives
// [b, a]. The search is linear for each value, which suits the short lists of a drag.
template<typename T>
std::vector<T> orderedUnique(std::vector<T> values)
{
    std::vector<T> unique;
    for (auto& value : values) {
        if (std::ranges::find(unique, value) == unique.end())
            unique.push_back(std::move(value));
    }
    return unique;
}

// A path without "." and ".." steps, as a standardised file URL has it.
fs::path standardized(const fs::path& path)
{
    // Works on the text alone: "/a/./b/../c" gives "/a/c" without a look at the disk, so links are
    // not resolved.
    fs::path normal = path.lexically_normal();
    // The root and the empty path have no file name but equal their own root path, so they come
    // back unchanged.
    if (normal.has_filename() || normal == normal.root_path())
        return normal;
    // "a/b/" standardises to "a/b".
    return normal.parent_path();
}

std::optional<std::string> encodeList(std::string_view key, AnyCodableValue::Array values)
{
    // Tested before the object is built, so that a drag of nothing has no payload instead of an
    // empty array.
    if (values.empty())
        return std::nullopt;
    AnyCodableValue::Object object;
    object.set(std::string(key), AnyCodableValue(std::move(values)));
    try {
        return AnyCodableValue(std::move(object)).serialized();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The strings of the array under `key` of a JSON object; none when anything differs.
std::optional<std::vector<std::string>> decodeList(std::string_view bytes, std::string_view key)
{
    try {
        const AnyCodableValue value = AnyCodableValue::parse(bytes);
        const AnyCodableValue* list = value[key];
        if (!list || !list->arrayValue())
            return std::nullopt;
        std::vector<std::string> strings;
        for (const auto& element : *list->arrayValue()) {
            // One element that is no string rejects the whole list: ["x", 1] reads as absent, not
            // as ["x"].
            if (!element.stringValue())
                return std::nullopt;
            strings.push_back(*element.stringValue());
        }
        return strings;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> BrowserInboxDragPayloadCodec::data(const std::vector<Uuid>& ids)
{
    AnyCodableValue::Array values;
    for (const auto& id : orderedUnique(ids))
        values.emplace_back(id.uppercaseString());
    return encodeList("ids", std::move(values));
}

std::optional<std::vector<Uuid>> BrowserInboxDragPayloadCodec::ids(std::string_view bytes)
{
    // Once the JSON form yields a list, the plain-text form is not tried any more: an empty or
    // malformed list ends as absent here.
    if (const auto strings = decodeList(bytes, "ids")) {
        std::vector<Uuid> ids;
        for (const auto& text : *strings) {
            const auto id = Uuid::fromString(text);
            if (!id)
                return std::nullopt;
            ids.push_back(*id);
        }
        // Compares the parsed ids rather than their texts.
        ids = orderedUnique(std::move(ids));
        if (ids.empty())
            return std::nullopt;
        return ids;
    }
    if (!unicode::isValidUTF8(bytes))
        return std::nullopt;
    if (const auto id = Uuid::fromString(unicode::trimmingWhitespace(bytes)))
        return std::vector<Uuid> { *id };
    return std::nullopt;
}

std::optional<std::string> FilesystemSidebarDragPayloadCodec::data(const std::vector<fs::path>& urls)
{
    // Normalised before the repeats are dropped, so that "/a/b/" and "/a/./b" count as one path.
    std::vector<fs::path> paths;
    for (const auto& url : urls)
        paths.push_back(standardized(url));
    AnyCodableValue::Array values;
    for (const auto& path : orderedUnique(std::move(paths)))
        values.emplace_back(path.string());
    return encodeList("absolutePaths", std::move(values));
}

std::optional<std::vector<fs::path>> FilesystemSidebarDragPayloadCodec::urls(std::string_view bytes)
{
    const auto strings = decodeList(bytes, "absolutePaths");
    if (!strings)
        return std::nullopt;
    std::vector<fs::path> paths;
    for (const auto& text : *strings) {
        // As a file URL made of the text: a relative path is taken from the working folder.
        std::error_code error;
        const fs::path path = fs::absolute(fs::path(text), error);
        // A path that cannot be made absolute is skipped and the others stay, whereas one bad id
        // makes the whole id payload absent.
        if (!error)
            paths.push_back(standardized(path));
    }
    paths = orderedUnique(std::move(paths));
    if (paths.empty())
        return std::nullopt;
    return paths;
}

} // namespace tolvin::desktop
