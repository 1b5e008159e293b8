/*
 * Converts inbox records to and from JSON, derives the texts shown for them, and builds the key
 * that identifies a repeated delivery. Writing goes from the record to a JSON object and then to
 * bytes; reading goes the other way and checks each member as it is taken out. Reading is all or
 * nothing: the first bad member throws, and no partly filled record is returned. Both directions
 * use the same inbox profile for the preview card, so a change to one side must suit the other.
 */
#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"

#include "Data/Model/URLTools.hpp"
#include "Model/Models/CardCoding.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxPreviewBuilder.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <chrono>
#include <cstdio>

namespace tolvin::desktop {

namespace {

// Treats an explicit null like an absent key. The result refers into the given JSON value, so it
// is valid just as long as that value is.
const AnyCodableValue& required(const AnyCodableValue& json, std::string_view key)
{
    const AnyCodableValue* value = json[key];
    if (!value || value->isNull())
        throw DecodingError(DecodingError::Kind::keyNotFound, { std::string(key) }, "No value associated with key \"" + std::string(key) + "\".");
    return *value;
}

// Adds the type check to required(), and likewise returns a reference into the given JSON value.
const std::string& requiredString(const AnyCodableValue& json, std::string_view key)
{
    const std::string* text = required(json, key).stringValue();
    if (!text)
        throw DecodingError::typeMismatch("Expected to decode String for \"" + std::string(key) + "\".").prefixed(std::string(key));
    return *text;
}

// Absent and blank text both give an empty string, so the deduplication key does not tell them
// apart.
std::string trimmedLower(const std::optional<std::string>& text)
{
    return text ? unicode::lowercased(unicode::trimmingWhitespace(*text)) : std::string();
}

std::string trimmed(const std::optional<std::string>& text)
{
    return text ? unicode::trimmingWhitespace(*text) : std::string();
}

} // namespace

std::string_view previewStateRawValue(BrowserInboxPreviewState state)
{
    // Leaving out a default lets the compiler warn when a new state has no case here. The return
    // after the switch covers a value outside the enumeration.
    switch (state) {
    case BrowserInboxPreviewState::loading: return "loading";
    case BrowserInboxPreviewState::ready: return "ready";
    case BrowserInboxPreviewState::failed: return "failed";
    case BrowserInboxPreviewState::materializing: return "materializing";
    }
    return "loading";
}

std::optional<BrowserInboxPreviewState> previewStateFromRawValue(std::string_view raw)
{
    // Names are compared through previewStateRawValue, so they are spelled in one place. A new
    // state must be added to this list too, or its saved items will not decode. The match is
    // exact: "Ready" is not accepted.
    for (const auto state : { BrowserInboxPreviewState::loading, BrowserInboxPreviewState::ready, BrowserInboxPreviewState::failed,
             BrowserInboxPreviewState::materializing }) {
        if (previewStateRawValue(state) == raw)
            return state;
    }
    return std::nullopt;
}

std::string browserInboxEventDeduplicationKey(const BrowserIngestionPayload& payload, Date capturedAt)
{
    // A request id alone decides the key: " AbC " gives "request:abc", whatever the address, time
    // or title. A blank id falls through to the composed key.
    if (const std::string request = trimmedLower(payload.requestId); !request.empty())
        return "request:" + request;
    const double seconds = std::chrono::duration<double>(capturedAt.time_since_epoch()).count();
    char stamp[64];
    // Three decimals keep milliseconds: 1700000000.5 seconds becomes "1700000000.500".
    std::snprintf(stamp, sizeof stamp, "%.3f", seconds);
    const std::optional<std::string> selection = payload.selection ? payload.selection->text : std::nullopt;
    // Mode and source are compared without regard to case, whereas title, selection and task keep
    // theirs. Labels stay even when a value is empty, so a missing title cannot make the selection
    // look like one.
    return std::string("capturedAt=") + stamp + "|url=" + URLTools::normalize(payload.url) + "|mode=" + trimmedLower(payload.mode)
        + "|source=" + trimmedLower(payload.sourceApplication) + "|title=" + trimmed(payload.title) + "|selection=" + trimmed(selection)
        + "|task=" + trimmed(payload.taskPrompt);
}

std::string BrowserInboxItemRecord::normalizedURL() const
{
    return URLTools::normalize(payload.url);
}

std::string BrowserInboxItemRecord::displayDomain() const
{
    if (previewCard)
        return previewCard->displayDomain();
    const std::string normalized = normalizedURL();
    if (const auto url = Url::parse(normalized)) {
        if (const auto host = url->host(); host && !host->empty())
            return *host;
    }
    return normalized;
}

std::string BrowserInboxItemRecord::routingDebugTitle() const
{
    // The order of the list is the order of preference. With a card title of blanks and a payload
    // title "News ", the result is "News".
    for (const std::string& candidate : { previewCard ? previewCard->title : std::string(), payload.title.value_or(std::string()), normalizedURL() }) {
        if (std::string text = unicode::trimmingWhitespace(candidate); !text.empty())
            return text;
    }
    return "Untitled Link";
}

CardData BrowserInboxItemRecord::loadingPlaceholderCard() const
{
    // A placeholder made here is returned but not stored in the record, so asking again builds
    // another one.
    return previewCard ? *previewCard : BrowserInboxPreviewBuilder::placeholderCard(payload);
}

AnyCodableValue BrowserInboxItemRecord::toJSON() const
{
    // The date below is written through objectValue() without a null test, which relies on a
    // payload encoding to a JSON object.
    AnyCodableValue payloadJSON = payload.toJSON();
    // The inbox writes every date to the whole second.
    if (payload.capturedAt)
        (*payloadJSON.objectValue())["capturedAt"] = AnyCodableValue(DateTime::formatISO8601(*payload.capturedAt));
    JsonObject object;
    object["capturedAt"] = AnyCodableValue(DateTime::formatISO8601(capturedAt));
    if (failureDescription)
        object["failureDescription"] = AnyCodableValue(*failureDescription);
    object["id"] = AnyCodableValue(id.uppercaseString());
    object["payload"] = std::move(payloadJSON);
    if (previewCard)
        object["previewCard"] = CardCoding::encode(*previewCard, CardCodingProfile::inbox);
    // Stored as the state's name, not its number, so reordering the enumeration does not change
    // the meaning of saved files.
    object["previewState"] = AnyCodableValue(std::string(previewStateRawValue(previewState)));
    return AnyCodableValue(std::move(object));
}

std::string BrowserInboxItemRecord::fileBytes() const
{
    return toJSON().serialized(CardCoding::writeOptions(CardCodingProfile::inbox));
}

BrowserInboxItemRecord BrowserInboxItemRecord::fromJSON(const AnyCodableValue& json)
{
    // Rejects JSON such as [] or 3 before members are looked up by key.
    if (!json.objectValue())
        throw DecodingError::typeMismatch("Expected to decode a dictionary.");
    BrowserInboxItemRecord record;
    const std::string& idText = requiredString(json, "id");
    const auto id = Uuid::fromString(idText);
    if (!id)
        throw DecodingError::dataCorrupted("Attempted to decode UUID from invalid UUID string.").prefixed("id");
    record.id = *id;
    const std::string& dateText = requiredString(json, "capturedAt");
    const auto date = DateTime::parseISO8601(dateText);
    if (!date)
        throw DecodingError::dataCorrupted("Expected date string to be ISO8601-formatted.").prefixed("capturedAt");
    record.capturedAt = *date;
    try {
        record.payload = BrowserIngestionPayload::fromJSON(required(json, "payload"));
    } catch (const DecodingError& error) {
        // Adds the outer key to an error raised inside the payload, so that it tells which part of
        // the record failed.
        throw error.prefixed("payload");
    }
    // Absent and null both mean no card yet, but a card that is present and malformed fails the
    // whole record.
    if (const AnyCodableValue* card = json["previewCard"]; card && !card->isNull()) {
        try {
            record.previewCard = CardCoding::decode<CardData>(*card, CardCodingProfile::inbox);
        } catch (const DecodingError& error) {
            throw error.prefixed("previewCard");
        }
    }
    const auto state = previewStateFromRawValue(requiredString(json, "previewState"));
    // An unknown state is refused rather than replaced by a default. As the disk store removes
    // files that fail to decode, renaming a raw value would cost the items saved under the old
    // name.
    if (!state)
        throw DecodingError::dataCorrupted("Cannot initialize BrowserInboxPreviewState from invalid String value " + requiredString(json, "previewState"))
            .prefixed("previewState");
    record.previewState = *state;
    if (const AnyCodableValue* failure = json["failureDescription"]; failure && !failure->isNull()) {
        if (!failure->stringValue())
            throw DecodingError::typeMismatch("Expected to decode String.").prefixed("failureDescription");
        record.failureDescription = *failure->stringValue();
    }
    return record;
}

BrowserInboxItemRecord BrowserInboxItemRecord::fromFileBytes(std::string_view bytes)
{
    return fromJSON(AnyCodableValue::parse(bytes));
}

bool BrowserInboxItemRecord::operator==(const BrowserInboxItemRecord& other) const
{
    // Dates are compared at full precision, but the file holds whole seconds. A record captured at
    // a fraction of a second therefore differs from its reloaded copy.
    return id == other.id && capturedAt == other.capturedAt && payload == other.payload && previewCard == other.previewCard
        && previewState == other.previewState && failureDescription == other.failureDescription;
}

} // namespace tolvin::desktop
