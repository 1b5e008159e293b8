/*
 * Converts transcript entries to JSON and back, describes composer modes as text and prepares text
 * for display or comparison. Writing and reading share the same four keys, and dates travel as ISO
 * 8601 strings through one pair of helpers.
 */
#include "Model/Onboarding/OnboardingModels.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

AnyCodableValue encodeDate(Date date)
{
    return DateTime::formatISO8601(date);
}

Date decodeDate(const JsonKeyedReader& reader, std::string_view key)
{
    const std::string text = reader.decode<std::string>(key);
    const auto date = DateTime::parseISO8601(text);
    // An unreadable date is an error that carries its key, so the entry is rejected instead of
    // getting a default time.
    if (!date)
        throw DecodingError::dataCorrupted("Expected date string to be ISO8601-formatted.").prefixed(std::string(key));
    return *date;
}

} // namespace

AnyCodableValue OnboardingTranscriptEntry::toJSON() const
{
    JsonObject object;
    object.set("createdAt", encodeDate(createdAt));
    object.set("id", id.uppercaseString());
    object.set("role", std::string(rawValue(role)));
    object.set("text", text);
    return object;
}

OnboardingTranscriptEntry OnboardingTranscriptEntry::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<Uuid>("id"),
        .role = reader.decode<Role>("role"),
        .text = reader.decode<std::string>("text"),
        .createdAt = decodeDate(reader, "createdAt"),
    };
}

std::string OnboardingComposerMode::description() const
{
    if (const auto* field = asTextField()) {
        return "textField(placeholder: \"" + field->placeholder + "\", submitTitle: \"" + field->submitTitle
            + "\", secure: " + (field->secure ? "true" : "false") + ")";
    }
    // The variant has three alternatives, so what is neither a text field nor a button row must be
    // hidden.
    return isButtonRow() ? "buttonRow" : "hidden";
}

std::string trimmedOnboardingText(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

std::string normalizedOnboardingText(std::string_view text)
{
    // "  Acme Corp " becomes "acme corp"; spaces inside the text stay.
    return unicode::lowercased(unicode::trimmingWhitespace(text));
}

} // namespace tolvin::desktop
