/*
 * Turns an exception raised by a tool call into a message that says what was wrong with the input
 * and where to look up the schema. For a decoding error the coding path does most of the work: it
 * is printed as text, followed through the input to find the offending value, and followed through
 * the input schema to find the values accepted there. The input and schema only enrich the
 * message. Where either leads nowhere, the wording falls back to what the decoder reported.
 */
#include "TolvinCLI/ToolErrorText.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Sentence.hpp"
#include "TolvinCLI/EchoedInput.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tolvin {

namespace {

// An "Index N" step of a coding path, as the decoder writes array positions.
std::optional<std::string_view> indexOfStep(std::string_view step)
{
    constexpr std::string_view prefix = "Index ";
    // "Index 3" yields "3", while "Index" followed by a space and nothing else, or by anything but
    // digits, is taken as an ordinary object key. An object key that itself reads "Index 3" can't
    // be told from an array position.
    if (!step.starts_with(prefix) || step.size() == prefix.size())
        return std::nullopt;
    const auto digits = step.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // A view into the step's own text, valid only as long as that string.
    return digits;
}

// The value at the coding path, or none when the path leads nowhere.
const AnyCodableValue* valueAt(const AnyCodableValue& root, const std::vector<std::string>& codingPath)
{
    const AnyCodableValue* value = &root;
    for (const auto& step : codingPath) {
        // A lookup that finds nothing leaves a null pointer, caught here before the next step
        // would use it. An empty path skips the loop and gives the root.
        if (!value)
            return nullptr;
        if (const auto index = indexOfStep(step)) {
            int64_t position = 0;
            // The digits have been checked, so what can still fail is a number too large for 64
            // bits.
            if (std::from_chars(index->data(), index->data() + index->size(), position).ec != std::errc())
                return nullptr;
            value = (*value)[position];
        } else {
            value = (*value)[step];
        }
    }
    return value;
}

// The schema of the value at the coding path: object members under "properties", array
// elements under "items".
const AnyCodableValue* schemaAt(const AnyCodableValue& schema, const std::vector<std::string>& codingPath)
{
    const AnyCodableValue* value = &schema;
    for (const auto& step : codingPath) {
        if (!value)
            return nullptr;
        if (indexOfStep(step)) {
            // One "items" schema describes every element, so the position is dropped. The path
            // cards, Index 0, title is followed through "properties", cards, "items",
            // "properties", title.
            value = (*value)["items"];
        } else {
            const auto* properties = (*value)["properties"];
            value = properties ? (*properties)[step] : nullptr;
        }
    }
    return value;
}

// "full, summary, type_specific" from a schema's "enum" of strings.
std::optional<std::string> acceptedValues(const AnyCodableValue* schema)
{
    const auto* cases = schema ? (*schema)["enum"] : nullptr;
    if (!cases || !cases->arrayValue() || cases->arrayValue()->empty())
        return std::nullopt;
    std::string list;
    for (const auto& value : *cases->arrayValue()) {
        // A single entry that isn't a string gives up the whole list, since a partial one would
        // wrongly be read as complete.
        if (!value.stringValue())
            return std::nullopt;
        list += (list.empty() ? "" : ", ") + *value.stringValue();
    }
    return list;
}

} // namespace

std::string ToolErrorText::formatToolInvocationError(const std::exception& error, std::string_view toolName, const AnyCodableValue& input,
    const std::optional<AnyCodableValue>& inputSchema)
{
    const auto* decoding = dynamic_cast<const DecodingError*>(&error);
    // The cut is made before the sentence is closed, so a shortened detail still gets its final
    // full stop and the advice after it is never cut away.
    const std::string detail = EchoedInput::shortened(decoding ? describeDecodingError(*decoding, input, inputSchema) : localizedDescription(error),
        EchoedInput::messageLimit);
    // The name appears twice in the message, the second time inside the suggested command, so both
    // places show the same shortened form.
    const std::string name = EchoedInput::shortened(toolName);
    return "Invalid arguments for tool '" + name + "': " + sentence::closed(detail) + " Run `tolvin agent tool-details " + name
        + " --json` for exact schema and examples.";
}

std::string ToolErrorText::describeDecodingError(const DecodingError& error, const AnyCodableValue& input, const std::optional<AnyCodableValue>& inputSchema)
{
    const std::string path = codingPathString(error.codingPath());
    // A string that names no case: named with where it was and what the input schema
    // accepts there, which may be fewer texts than the decoder knows.
    const auto* given = error.kind() == DecodingError::Kind::dataCorrupted && !path.empty() ? valueAt(input, error.codingPath()) : nullptr;
    // All three must hold: the path leads to a value, that value is a string, and the decoder's
    // text marks it as an unknown case. Other corrupted data goes on to the general wording below.
    if (given && given->stringValue() && error.debugDescription().starts_with(unknownRawValuePrefix)) {
        std::string text = "Invalid value \u201C" + EchoedInput::shortened(*given->stringValue()) + "\u201D at " + path + ".";
        // Without a schema, or where it lists no strings at this path, the message ends after the
        // invalid value. With "full" and "summary" listed for `detail`, it adds "detail accepts
        // only: full, summary."
        if (const auto accepted = acceptedValues(inputSchema ? schemaAt(*inputSchema, error.codingPath()) : nullptr))
            text += " " + path + " accepts only: " + *accepted + ".";
        return text;
    }
    // One branch makes a temporary, so the expression as a whole yields a new string, which this
    // const reference keeps alive until the function ends.
    const std::string& type = error.expectedType().empty() ? std::string("Value") : error.expectedType();
    const std::string& debug = error.debugDescription();
    switch (error.kind()) {
    case DecodingError::Kind::typeMismatch:
        return path.empty() ? "Type mismatch for " + type + ": " + debug : "Type mismatch at " + path + " for " + type + ": " + debug;
    case DecodingError::Kind::valueNotFound:
        return path.empty() ? "Missing value for " + type + ": " + debug : "Missing value at " + path + " for " + type + ": " + debug;
    case DecodingError::Kind::keyNotFound:
        // The decoder's path already ends with the missing key.
        if (!path.empty())
            return "Missing required key at " + path + ".";
        // The path text is empty when there are no steps or when the steps are empty keys, so
        // back() is called only after a check. With no steps the quotes stay empty.
        return "Missing required key '" + (error.codingPath().empty() ? std::string() : error.codingPath().back()) + "'.";
    case DecodingError::Kind::dataCorrupted:
        return path.empty() ? debug : debug + " at " + path;
    }
    return error.localizedDescription();
}

std::string ToolErrorText::codingPathString(const std::vector<std::string>& codingPath)
{
    std::string text;
    for (const auto& step : codingPath) {
        // The dot goes before any step but the first, array positions included, which gives
        // "cards.[0]" and not "cards[0]". A path that starts with a position reads "[0].title".
        if (!text.empty())
            text += '.';
        if (auto index = indexOfStep(step)) {
            text += '[';
            text += *index;
            text += ']';
        } else {
            text += step;
        }
    }
    return text;
}

} // namespace tolvin
