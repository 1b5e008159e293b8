/*
 * Turns link previews into JSON and back, and answers typed questions about their loosely typed
 * properties. A PropertyValue holds a text, a number or a list, and its conversions decide which
 * of these can stand in for another. LinkPreview resolves a key through its fields first and its
 * extras second, and applies such a conversion at each step. Each toJSON pairs with a fromJSON
 * that uses the same keys, so a key changed on one side has to change on the other.
 */
#include "Data/Model/LinkPreviewModels.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"

#include <charconv>

namespace tolvin {

namespace {

// The hexadecimal literal forms a C strtod reads ("0x1.8p1", "-0X10").
std::optional<double> parseHexadecimalDouble(std::string_view text)
{
    // The sign is taken off by hand because std::from_chars accepts no leading plus and, in hex
    // format, no "0x" prefix, and the sign stands before that prefix. "-0X10" leaves the digits
    // "10", read as 16 and returned as -16; "0x1.8p1" gives 1.5 * 2 = 3.
    bool isNegative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        isNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Three characters are the minimum, the prefix and one more; testing the size first also keeps
    // the two index reads within the text.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    text.remove_prefix(2);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::hex);
    // from_chars stops quietly at the first character it cannot use, so the end pointer has to be
    // checked too: "0x1g" parses as 1 but is refused here. A value out of range sets ec and is
    // refused as well.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return isNegative ? -value : value;
}

// The whole text as one C-locale floating-point literal; no surrounding white space.
std::optional<double> readFloatingPointLiteral(std::string_view text)
{
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return.
    if (text.empty() || text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))
        return std::nullopt;
    if (auto value = NumberText::parseDouble(text))
        return value;
    return parseHexadecimalDouble(text);
}

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string result;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so an empty list gives an empty text
        // and a single item stands without a separator.
        if (i > 0)
            result += separator;
        result += items[i];
    }
    return result;
}

// All or nothing: one element that is not a string makes the whole result absent, while an empty
// array gives a present, empty list.
std::optional<std::vector<std::string>> stringArray(const AnyCodableValue& json)
{
    const auto* array = json.arrayValue();
    if (!array)
        return std::nullopt;
    std::vector<std::string> items;
    items.reserve(array->size());
    for (const auto& element : *array) {
        const auto* text = element.stringValue();
        if (!text)
            return std::nullopt;
        items.push_back(*text);
    }
    return items;
}

const PropertyValue* lookUp(const LinkPreview::PropertyMap& map, std::string_view key)
{
    // The map has the default comparator, which cannot search by string_view, so the key is copied
    // into a string. The pointer returned refers into the map and lasts only while that entry
    // does.
    const auto it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

std::optional<std::string> PropertyValue::stringValue() const
{
    if (const auto* text = textValue())
        return *text;
    // Two decimals are kept even for whole numbers, so 3 gives "3.00" here but "3" in
    // displayValue.
    if (const auto* number = numberPayload())
        return NumberText::formatFixed(*number, 2);
    return std::nullopt;
}

std::optional<double> PropertyValue::numberValue() const
{
    if (const auto* number = numberPayload())
        return *number;
    if (const auto* text = textValue())
        return readFloatingPointLiteral(*text);
    return std::nullopt;
}

// No conversion takes place: a single text is not wrapped into a list of one.
std::optional<PropertyValue::List> PropertyValue::listValue() const
{
    if (const auto* items = listPayload())
        return *items;
    return std::nullopt;
}

std::string PropertyValue::displayValue() const
{
    if (const auto* text = textValue())
        return *text;
    if (const auto* number = numberPayload())
        return NumberText::integerOrFixed(*number, 2);
    // The dereference relies on the list being the only alternative left after the two tests
    // above; a further alternative in the variant would need its own branch before this line.
    return joined(*listPayload(), ", ");
}

AnyCodableValue PropertyValue::toJSON() const
{
    // The held type alone selects the toJSONValue overload and no type tag is written, so fromJSON
    // has to recover the type from the JSON form.
    return std::visit([](const auto& payload) { return toJSONValue(payload); }, value);
}

PropertyValue PropertyValue::fromJSON(const AnyCodableValue& json)
{
    if (const auto* text = json.stringValue())
        return PropertyValue::text(*text);
    if (auto number = json.numberValue())
        return PropertyValue::number(*number);
    // A mixed array such as ["a", 1] is not a list of texts and ends in the throw below.
    if (auto items = stringArray(json))
        return PropertyValue::list(std::move(*items));
    throw DecodingError::typeMismatch("Expected String, Double, or [String]");
}

std::optional<double> LPImage::aspect() const
{
    // The height test keeps the division away from zero. 1200 by 600 gives 2; a width of zero is
    // let through and gives 0.
    if (!width || !height || *height <= 0)
        return std::nullopt;
    return *width / *height;
}

AnyCodableValue LPImage::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("url", url);
    writer.encodeIfPresent("width", width);
    writer.encodeIfPresent("height", height);
    writer.encodeIfPresent("alt", alt);
    return writer.finish();
}

LPImage LPImage::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Only the url is required. Designated initialisers must follow the declaration order of the
    // members, so moving a member in the struct means moving it here.
    return {
        .url = reader.decode<std::string>("url"),
        .width = reader.decodeIfPresent<double>("width"),
        .height = reader.decodeIfPresent<double>("height"),
        .alt = reader.decodeIfPresent<std::string>("alt"),
    };
}

AnyCodableValue LPSource::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("domain", domain);
    // The key is in snake case, unlike the member name, and has to match the one in fromJSON.
    writer.encodeIfPresent("site_name", siteName);
    writer.encodeIfPresent("favicon", favicon);
    return writer.finish();
}

LPSource LPSource::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .domain = reader.decode<std::string>("domain"),
        .siteName = reader.decodeIfPresent<std::string>("site_name"),
        .favicon = reader.decodeIfPresent<std::string>("favicon"),
    };
}

const PropertyValue* LinkPreview::field(std::string_view key) const
{
    return lookUp(fields, key);
}

const PropertyValue* LinkPreview::extra(std::string_view key) const
{
    return lookUp(extras, key);
}

std::optional<std::string> LinkPreview::string(std::string_view key) const
{
    // A field that exists but has no text form, such as a list, does not end the search; the extra
    // of the same name still gets its turn.
    if (const auto* value = field(key)) {
        if (auto text = value->stringValue())
            return text;
    }
    if (const auto* value = extra(key))
        return value->stringValue();
    return std::nullopt;
}

std::optional<double> LinkPreview::number(std::string_view key) const
{
    // With a field "price" of "ask us" and an extra "price" of 20, the field does not read as a
    // number and the result is 20.
    if (const auto* value = field(key)) {
        if (auto number = value->numberValue())
            return number;
    }
    if (const auto* value = extra(key))
        return value->numberValue();
    return std::nullopt;
}

std::optional<std::vector<std::string>> LinkPreview::list(std::string_view key) const
{
    if (const auto* value = field(key)) {
        if (auto items = value->listValue())
            return items;
    }
    if (const auto* value = extra(key))
        return value->listValue();
    return std::nullopt;
}

// Passing an absent value clears the image in the copy.
LinkPreview LinkPreview::withImage(std::optional<LPImage> newImage) const
{
    LinkPreview copy = *this;
    copy.image = std::move(newImage);
    return copy;
}

LinkPreview LinkPreview::withAdditionalImages(std::vector<LPImage> newImages) const
{
    LinkPreview copy = *this;
    copy.additionalImages = std::move(newImages);
    return copy;
}

LinkPreview LinkPreview::withSanitizedHTML(std::optional<std::string> newHTML) const
{
    LinkPreview copy = *this;
    copy.sanitizedHTML = std::move(newHTML);
    return copy;
}

AnyCodableValue LinkPreview::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("title", title);
    writer.encodeIfPresent("summary", summary);
    writer.encode("url", url);
    writer.encodeIfPresent("image", image);
    // The list and both maps are written even when empty, because fromJSON reads their keys as
    // required.
    writer.encode("additionalImages", additionalImages);
    writer.encode("source", source);
    writer.encodeIfPresent("sanitizedHTML", sanitizedHTML);
    writer.encode("category", category);
    writer.encode("fields", fields);
    writer.encode("extras", extras);
    writer.encodeIfPresent("confidence", confidence);
    writer.encodeIfPresent("subtags", subtags);
    writer.encodeIfPresent("contextTags", contextTags);
    return writer.finish();
}

LinkPreview LinkPreview::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The keys read with decode are required, so the member defaults, such as the generic
    // category, do not stand in for a missing key.
    return {
        .title = reader.decode<std::string>("title"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .url = reader.decode<std::string>("url"),
        .image = reader.decodeIfPresent<LPImage>("image"),
        .additionalImages = reader.decode<std::vector<LPImage>>("additionalImages"),
        .source = reader.decode<LPSource>("source"),
        .sanitizedHTML = reader.decodeIfPresent<std::string>("sanitizedHTML"),
        .category = reader.decode<LPCategory>("category"),
        .fields = reader.decode<PropertyMap>("fields"),
        .extras = reader.decode<PropertyMap>("extras"),
        .confidence = reader.decodeIfPresent<double>("confidence"),
        .subtags = reader.decodeIfPresent<std::vector<std::string>>("subtags"),
        .contextTags = reader.decodeIfPresent<std::vector<std::string>>("contextTags"),
    };
}

} // namespace tolvin
