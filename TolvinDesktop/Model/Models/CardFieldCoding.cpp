/*
 * Reads card fields that hold URL text. Each decoder fetches its value through the reader, passes
 * every string to one shared check and returns the text as stored, not a parsed form. A failing
 * string throws a DecodingError whose path starts with the field's key.
 */
#include "Model/Models/CardFieldCoding.hpp"

#include "Platform/Url.hpp"

namespace tolvin::desktop {

namespace {

void requireURLText(const std::string& text, std::vector<std::string> path)
{
    if (!isURLText(text))
        throw DecodingError(DecodingError::Kind::dataCorrupted, std::move(path), "Invalid URL string.");
}

} // namespace

bool isURLText(std::string_view text)
{
    // The empty text needs its own test, because RFC 3986 allows an empty relative reference.
    return !text.empty() && Url::parse(text).has_value();
}

std::string decodeURL(const JsonKeyedReader& reader, std::string_view key)
{
    auto text = reader.decode<std::string>(key);
    requireURLText(text, { std::string(key) });
    return text;
}

std::optional<std::string> decodeURLIfPresent(const JsonKeyedReader& reader, std::string_view key)
{
    auto text = reader.decodeIfPresent<std::string>(key);
    if (text)
        requireURLText(*text, { std::string(key) });
    return text;
}

std::vector<std::string> decodeURLList(const JsonKeyedReader& reader, std::string_view key)
{
    auto texts = reader.decode(key, std::vector<std::string>());
    // One bad entry fails the whole list; the index step in the path tells which entry it was.
    for (size_t i = 0; i < texts.size(); ++i)
        requireURLText(texts[i], { std::string(key), codingIndexStep(i) });
    return texts;
}

} // namespace tolvin::desktop
