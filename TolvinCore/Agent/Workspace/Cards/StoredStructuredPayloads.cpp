/*
 * Converts the rich text, table and HTML records to and from JSON, and hashes the rich text one.
 * Each writer and its reader share literal key names, so a key changed on one side must change on
 * the other or stored cards lose the value. Optional settings are left out when absent and read
 * back as absent, while the content sources are written every time and required on reading. The
 * bodies convert themselves, and no side file is opened here.
 */
#include "Agent/Workspace/Cards/StoredStructuredPayloads.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

// Feeds an optional JSON value to the hasher as a presence flag followed by the value's own hash,
// cast to a fixed 64-bit width. An absent value contributes just the flag.
void combineJSON(Hasher& hasher, const std::optional<AnyCodableValue>& value)
{
    hasher.combine(value.has_value());
    if (value)
        hasher.combine(uint64_t(value->hash()));
}

} // namespace

// Goes field by field, unlike the table and HTML records that hash their members() tuple, because
// three fields hold JSON values and need combineJSON(). Equality does use members(), so a field
// hashed here must also be compared there, or equal records could get different hashes.
void StoredRichTextPayload::hash(Hasher& hasher) const
{
    hasher.combine(summary);
    hasher.combine(markdownSource);
    combineJSON(hasher, rtfData);
    combineJSON(hasher, backgroundColor);
    hasher.combine(fontScale);
    hasher.combine(fontName);
    combineJSON(hasher, textColor);
}

AnyCodableValue StoredRichTextPayload::toJSON() const
{
    // The markdown source is the one key present in every record.
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("markdownSource", markdownSource)
        .encodeIfPresent("rtfData", rtfData)
        .encodeIfPresent("backgroundColor", backgroundColor)
        .encodeIfPresent("fontScale", fontScale)
        .encodeIfPresent("fontName", fontName)
        .encodeIfPresent("textColor", textColor)
        .finish();
}

StoredRichTextPayload StoredRichTextPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Every field but markdownSource may be missing.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .markdownSource = reader.decode<StoredTextContent>("markdownSource"),
        .rtfData = reader.decodeIfPresent<AnyCodableValue>("rtfData"),
        .backgroundColor = reader.decodeIfPresent<AnyCodableValue>("backgroundColor"),
        .fontScale = reader.decodeIfPresent<double>("fontScale"),
        .fontName = reader.decodeIfPresent<std::string>("fontName"),
        .textColor = reader.decodeIfPresent<AnyCodableValue>("textColor"),
    };
}

AnyCodableValue StoredTablePayload::toJSON() const
{
    // The two flags have three states: false is written as a key with the value false, while an
    // unset flag writes no key and so stays distinct from false after reading.
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("dataSource", dataSource)
        .encodeIfPresent("showsRowHeaders", showsRowHeaders)
        .encodeIfPresent("usesManualSize", usesManualSize)
        .encodeIfPresent("columnWidths", columnWidths)
        .encodeIfPresent("rowHeights", rowHeights)
        .encodeIfPresent("rowColors", rowColors)
        .encodeIfPresent("fontSize", fontSize)
        .finish();
}

StoredTablePayload StoredTablePayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // An absent list stays absent and does not become an empty one, so the record compares equal
    // after a round trip.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .dataSource = reader.decode<StoredTableDataSource>("dataSource"),
        .showsRowHeaders = reader.decodeIfPresent<bool>("showsRowHeaders"),
        .usesManualSize = reader.decodeIfPresent<bool>("usesManualSize"),
        .columnWidths = reader.decodeIfPresent<std::vector<double>>("columnWidths"),
        .rowHeights = reader.decodeIfPresent<std::vector<double>>("rowHeights"),
        .rowColors = reader.decodeIfPresent<std::vector<std::string>>("rowColors"),
        .fontSize = reader.decodeIfPresent<double>("fontSize"),
    };
}

AnyCodableValue StoredHTMLPayload::toJSON() const
{
    // All three sources are written even when a card has no style or script text, since fromJSON()
    // requires their keys. Some keys use underscores and differ from the member names.
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("htmlSource", htmlSource)
        .encode("cssSource", cssSource)
        .encode("jsSource", jsSource)
        .encodeIfPresent("allow_remote_assets", allowRemoteAssets)
        .encodeIfPresent("persisted_state", persistedState)
        .encode("public_functions", publicFunctions)
        .finish();
}

StoredHTMLPayload StoredHTMLPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // A record without public_functions reads as one with an empty list, and writing it again adds
    // the key.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .htmlSource = reader.decode<StoredTextContent>("htmlSource"),
        .cssSource = reader.decode<StoredTextContent>("cssSource"),
        .jsSource = reader.decode<StoredTextContent>("jsSource"),
        .allowRemoteAssets = reader.decodeIfPresent<bool>("allow_remote_assets"),
        .persistedState = reader.decodeIfPresent<std::string>("persisted_state"),
        .publicFunctions = reader.decode("public_functions", std::vector<WorkspaceHTMLPublicFunction>()),
    };
}

} // namespace tolvin
