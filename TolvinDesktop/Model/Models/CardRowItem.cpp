/*
 * Builds card rows, converts them to and from JSON and gives their display text. Reading picks the
 * case by its key, hands the payload to that case's decodeCase specialisation and wraps the result
 * in the variant; writing uses the same key names. The functions that branch on the case test
 * three alternatives in turn and take the list as what remains, so a fifth case would need a
 * branch in each of them.
 */
#include "Model/Models/CardRowItem.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Declared without a body: a case type that has no specialisation below compiles but does not
// link.
template<typename Case>
Case decodeCase(const AnyCodableValue& payload);

template<>
CardRowContent::KeyValue decodeCase(const AnyCodableValue& payload)
{
    return { JsonKeyedReader(payload).decode<std::string>("value") };
}

template<>
CardRowContent::Todo decodeCase(const AnyCodableValue& payload)
{
    return { JsonKeyedReader(payload).decode<bool>("isChecked") };
}

template<>
CardRowContent::Rating decodeCase(const AnyCodableValue& payload)
{
    return { JsonKeyedReader(payload).decode<int64_t>("value") };
}

template<>
CardRowContent::ExpandableList decodeCase(const AnyCodableValue& payload)
{
    const JsonKeyedReader reader(payload);
    auto items = reader.decode<std::vector<std::string>>("items");
    return { std::move(items), reader.decode<bool>("isExpanded") };
}

template<typename Case>
CardRowContent decodeNamedCase(const std::string& name, const AnyCodableValue& payload)
{
    try {
        return { decodeCase<Case>(payload) };
    } catch (const DecodingError& error) {
        throw error.prefixed(name);
    }
}

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string text;
    // The separator goes before each item but the first: "a", "b", "c" with ", " gives "a, b, c",
    // one item stands alone, and an empty list gives empty text.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += separator;
        text += items[i];
    }
    return text;
}

} // namespace

bool CardRowContent::isMissingValue() const
{
    // Only the test trims; the stored text keeps its whitespace, so a value of two spaces counts
    // as missing yet is still written out as two spaces.
    if (const auto* keyValue = std::get_if<KeyValue>(&value))
        return unicode::trimmingWhitespace(keyValue->value).empty();
    if (const auto* todo = std::get_if<Todo>(&value))
        return !todo->isChecked;
    if (const auto* rating = std::get_if<Rating>(&value))
        return rating->value == 0;
    return std::get<ExpandableList>(value).items.empty();
}

AnyCodableValue CardRowContent::toJSON() const
{
    if (const auto* keyValue = std::get_if<KeyValue>(&value))
        return encodeSingleKeyCase("keyValue", JsonKeyedWriter().encode("value", keyValue->value).finish());
    if (const auto* todo = std::get_if<Todo>(&value))
        return encodeSingleKeyCase("todo", JsonKeyedWriter().encode("isChecked", todo->isChecked).finish());
    if (const auto* rating = std::get_if<Rating>(&value))
        return encodeSingleKeyCase("rating", JsonKeyedWriter().encode("value", rating->value).finish());
    const auto& list = std::get<ExpandableList>(value);
    return encodeSingleKeyCase("expandableList", JsonKeyedWriter().encode("items", list.items).encode("isExpanded", list.isExpanded).finish());
}

CardRowContent CardRowContent::fromJSON(const AnyCodableValue& json)
{
    // This list and the comparisons below belong together: a name added here without its own
    // branch would fall through to the last line and be read as an ExpandableList.
    const JsonCase found = decodeSingleKeyCase(json, { "keyValue", "todo", "rating", "expandableList" });
    if (found.name == "keyValue")
        return decodeNamedCase<KeyValue>(found.name, found.payload);
    if (found.name == "todo")
        return decodeNamedCase<Todo>(found.name, found.payload);
    if (found.name == "rating")
        return decodeNamedCase<Rating>(found.name, found.payload);
    return decodeNamedCase<ExpandableList>(found.name, found.payload);
}

CardRowItem CardRowItem::keyValue(std::string label, std::string value)
{
    // The id is not named, so its default initialiser runs and two calls with equal arguments give
    // rows with different ids, which therefore compare unequal.
    return { .label = std::move(label), .content = { CardRowContent::KeyValue { std::move(value) } } };
}

CardRowItem CardRowItem::expandableList(std::string label, std::vector<std::string> items, bool isExpanded)
{
    return { .label = std::move(label), .content = { CardRowContent::ExpandableList { std::move(items), isExpanded } } };
}

CardRowItem CardRowItem::todo(bool isChecked)
{
    return { .label = "Todo", .content = { CardRowContent::Todo { isChecked } } };
}

CardRowItem CardRowItem::rating(int64_t value)
{
    return { .label = "Rating", .content = { CardRowContent::Rating { value } } };
}

CardRowItem CardRowItem::rating(std::string label, int64_t value)
{
    // Here 7 becomes 5 and -2 becomes 0, whereas the overload without a label would keep both
    // numbers; reading from JSON does not clamp either.
    return { .label = std::move(label), .content = { CardRowContent::Rating { std::clamp<int64_t>(value, 0, 5) } } };
}

bool CardRowItem::showsMissingValuePlaceholder() const
{
    // Both conditions must hold, so an empty row without the flag shows its plain value.
    return missingValuePlaceholder.value_or(false) && content.isMissingValue();
}

std::string CardRowItem::displayValueSummary() const
{
    if (showsMissingValuePlaceholder())
        return "\u2014";
    if (const auto* keyValue = std::get_if<CardRowContent::KeyValue>(&content.value))
        return keyValue->value;
    if (const auto* todo = std::get_if<CardRowContent::Todo>(&content.value))
        return todo->isChecked ? "completed" : "todo";
    if (const auto* rating = std::get_if<CardRowContent::Rating>(&content.value))
        return std::to_string(rating->value) + " stars";
    return joined(std::get<CardRowContent::ExpandableList>(content.value).items, ", ");
}

AnyCodableValue CardRowItem::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("label", label)
        .encode("content", content)
        .encodeIfPresent("missingValuePlaceholder", missingValuePlaceholder)
        .finish();
}

CardRowItem CardRowItem::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The stored id is required and kept, so a row stays the same row after saving and loading; a
    // record without one fails instead of taking the random default.
    return {
        .id = reader.decode<Uuid>("id"),
        .label = reader.decode<std::string>("label"),
        .content = reader.decode<CardRowContent>("content"),
        .missingValuePlaceholder = reader.decodeIfPresent<bool>("missingValuePlaceholder"),
    };
}

} // namespace tolvin::desktop
