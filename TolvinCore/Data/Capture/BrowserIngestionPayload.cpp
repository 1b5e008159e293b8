/*
 * Converts captured pages between their JSON form and the in-memory record, and defines their
 * equality and hash. Reading goes from text to a JSON value to the fields, and failures to parse
 * the text or read the date surface as DecodingError. Writing and reading each spell out the
 * fields one by one, while equality and hashing share a single tuple of members, so a new field
 * has to be added in all three places.
 */
#include "Data/Capture/BrowserIngestionPayload.hpp"

#include "Data/Model/URLTools.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/ValueEquality.hpp"

namespace tolvin {

namespace {

// Null counts as missing here, but any other value has to decode; a bad date is not quietly
// dropped.
std::optional<Date> decodeCapturedAtIfPresent(const JsonKeyedReader& reader)
{
    const AnyCodableValue* value = reader.raw("capturedAt");
    if (!value || value->isNull())
        return std::nullopt;
    try {
        return BrowserIngestionPayload::decodeCapturedAt(*value);
    } catch (const DecodingError& error) {
        // decodeCapturedAt sees only the value, so the key is added to the error here, where it is
        // known.
        throw error.prefixed("capturedAt");
    }
}

} // namespace

AnyCodableValue BrowserIngestionPayload::Selection::toJSON() const
{
    // With both texts absent nothing is encoded, which keeps an empty selection an object of its
    // own.
    JsonKeyedWriter writer;
    writer.encodeIfPresent("text", text);
    writer.encodeIfPresent("html", html);
    return writer.finish();
}

BrowserIngestionPayload::Selection BrowserIngestionPayload::Selection::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .text = reader.decodeIfPresent<std::string>("text"),
        .html = reader.decodeIfPresent<std::string>("html"),
    };
}

bool BrowserIngestionPayload::Selection::operator==(const Selection& other) const
{
    // std::tie builds tuples of references, so the texts are compared without being copied.
    return valuesEqual(std::tie(text, html), std::tie(other.text, other.html));
}

std::string BrowserIngestionPayload::normalizedURL() const
{
    // Worked out from the stored address on each call, so it follows any change to url.
    return URLTools::normalize(url);
}

std::optional<std::string> BrowserIngestionPayload::host() const
{
    const auto parsed = Url::parse(normalizedURL());
    return parsed ? URLTools::host(*parsed) : std::nullopt;
}

AnyCodableValue BrowserIngestionPayload::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("url", url);
    writer.encodeIfPresent("requestId", requestId);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("html", html);
    writer.encodeIfPresent("taskPrompt", taskPrompt);
    writer.encodeIfPresent("images", images);
    writer.encodeIfPresent("selection", selection);
    // The date is written as text by hand, at this place between "selection" and "mode" to keep
    // the keys in declaration order.
    if (capturedAt)
        writer.encode("capturedAt", DateTime::formatISO8601Exact(*capturedAt));
    writer.encodeIfPresent("mode", mode);
    writer.encodeIfPresent("tabId", tabId);
    writer.encodeIfPresent("windowId", windowId);
    writer.encodeIfPresent("sourceApplication", sourceApplication);
    writer.encodeIfPresent("version", version);
    writer.encodeIfPresent("userAgent", userAgent);
    return writer.finish();
}

BrowserIngestionPayload BrowserIngestionPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Braced initialisers run from top to bottom, so when several members are unreadable the first
    // in this order decides the error.
    return {
        .url = reader.decode<std::string>("url"),
        .requestId = reader.decodeIfPresent<std::string>("requestId"),
        .title = reader.decodeIfPresent<std::string>("title"),
        .html = reader.decodeIfPresent<std::string>("html"),
        .taskPrompt = reader.decodeIfPresent<std::string>("taskPrompt"),
        .images = reader.decodeIfPresent<std::vector<std::string>>("images"),
        .selection = reader.decodeIfPresent<Selection>("selection"),
        .capturedAt = decodeCapturedAtIfPresent(reader),
        .mode = reader.decodeIfPresent<std::string>("mode"),
        .tabId = reader.decodeIfPresent<int64_t>("tabId"),
        .windowId = reader.decodeIfPresent<int64_t>("windowId"),
        .sourceApplication = reader.decodeIfPresent<std::string>("sourceApplication"),
        .version = reader.decodeIfPresent<std::string>("version"),
        .userAgent = reader.decodeIfPresent<std::string>("userAgent"),
    };
}

BrowserIngestionPayload BrowserIngestionPayload::fromJSONText(std::string_view text)
{
    AnyCodableValue json;
    try {
        json = AnyCodableValue::parse(text);
    } catch (const AnyCodableValueError&) {
        // The parser's own error type is translated, so a caller needs to catch only DecodingError
        // for bad syntax and bad fields alike.
        throw DecodingError::dataCorrupted("The given data was not valid JSON.");
    }
    return fromJSON(json);
}

Date BrowserIngestionPayload::decodeCapturedAt(const AnyCodableValue& value)
{
    const auto text = value.stringValue();
    if (!text)
        throwTypeMismatch("String", value);
    // Text such as 2024-05-01T10:00:00.250Z is meant for this first attempt, and the same text
    // without .250 for the second; the error follows only when both fail.
    if (const auto date = DateTime::parseISO8601Fractional(*text))
        return *date;
    if (const auto date = DateTime::parseISO8601(*text))
        return *date;
    throw DecodingError::dataCorrupted("Cannot decode date: " + *text);
}

bool BrowserIngestionPayload::operator==(const BrowserIngestionPayload& other) const
{
    return valuesEqual(members(), other.members());
}

void BrowserIngestionPayload::hash(Hasher& hasher) const
{
    // Hashing the same tuple that equality compares keeps the two on the same set of fields.
    hasher.combine(members());
}

} // namespace tolvin
