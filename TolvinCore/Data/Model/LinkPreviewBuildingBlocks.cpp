/*
 * Converts the small link-preview records to and from JSON and derives their ids and display
 * texts. Each record's toJSON and fromJSON use the same snake_case keys, so a key changed on one
 * side must change on the other. Required fields go through encode and decode, optional ones
 * through the IfPresent forms. Entities are read more leniently, and a statistic's value carries
 * no type tag, so its kind is worked out again on reading. The functions share no state.
 */
#include "Data/Model/LinkPreviewBuildingBlocks.hpp"

#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

// Metadata written as an object of strings: one entry per member.
std::optional<std::vector<LPMetadataEntry>> metadataFromObject(const AnyCodableValue& json)
{
    const auto* object = json.objectValue();
    if (!object)
        return std::nullopt;
    std::vector<LPMetadataEntry> entries;
    for (const auto& [key, value] : *object) {
        const auto* text = value.stringValue();
        // One value that is not a string rejects the whole object, so {"a": "1", "b": 2} gives no
        // entries, not just the first.
        if (!text)
            return std::nullopt;
        entries.push_back({ key, *text });
    }
    return entries;
}

std::optional<std::vector<LPMetadataEntry>> readEntityMetadata(const JsonKeyedReader& reader)
{
    const AnyCodableValue* json = reader.raw("metadata");
    if (!json)
        return std::nullopt;
    // The list of key and value records is tried first because that is the form toJSON writes.
    // Only when it cannot be read is the value tried as a plain object.
    auto entries = decodeOrAbsent<std::vector<LPMetadataEntry>>(reader, "metadata");
    if (!entries)
        entries = metadataFromObject(*json);
    // An empty list or object is treated as no metadata, so a present metadata field read from
    // JSON has at least one entry.
    if (!entries || entries->empty())
        return std::nullopt;
    return entries;
}

} // namespace

AnyCodableValue LPBranding::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encodeIfPresent("icon_url", iconURL);
    writer.encodeIfPresent("logo_url", logoURL);
    writer.encodeIfPresent("accent_color", accentColor);
    writer.encodeIfPresent("fallback_image_url", fallbackImageURL);
    return writer.finish();
}

LPBranding LPBranding::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initializers must follow the order in which the struct declares its members;
    // reordering the fields there means reordering them here. All four keys are optional, so an
    // empty object reads as a branding with nothing set.
    return {
        .iconURL = reader.decodeIfPresent<std::string>("icon_url"),
        .logoURL = reader.decodeIfPresent<std::string>("logo_url"),
        .accentColor = reader.decodeIfPresent<std::string>("accent_color"),
        .fallbackImageURL = reader.decodeIfPresent<std::string>("fallback_image_url"),
    };
}

std::string LPAction::id() const
{
    // Uses the URL as stored, not the trimmed one from resolvedURL, so two actions whose URLs
    // differ only in surrounding white space have different ids.
    return label + "::" + url.value_or("none");
}

std::optional<std::string> LPAction::resolvedURL() const
{
    return unicode::trimmedUnlessBlank(url);
}

AnyCodableValue LPAction::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("label", label);
    writer.encodeIfPresent("url", url);
    writer.encode("intent", intent);
    writer.encodeIfPresent("priority", priority);
    writer.encodeIfPresent("target", target);
    return writer.finish();
}

LPAction LPAction::fromJSON(const AnyCodableValue& json)
{
    // Label and intent are required even though the struct has a default intent; that default
    // serves actions built in code, not JSON that lacks the key.
    const JsonKeyedReader reader(json);
    return {
        .label = reader.decode<std::string>("label"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .intent = reader.decode<Intent>("intent"),
        .priority = reader.decodeIfPresent<int64_t>("priority"),
        .target = reader.decodeIfPresent<std::string>("target"),
    };
}

AnyCodableValue LPMedia::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("url", url);
    writer.encodeIfPresent("width", width);
    writer.encodeIfPresent("height", height);
    writer.encodeIfPresent("aspect", aspect);
    writer.encodeIfPresent("alt", alt);
    writer.encodeIfPresent("role", role);
    writer.encodeIfPresent("priority", priority);
    writer.encodeIfPresent("safe", safe);
    return writer.finish();
}

LPMedia LPMedia::fromJSON(const AnyCodableValue& json)
{
    // Only the URL is required. Width, height and aspect are read independently and not checked
    // against each other, so a record may hold an aspect that disagrees with its sides.
    const JsonKeyedReader reader(json);
    return {
        .url = reader.decode<std::string>("url"),
        .width = reader.decodeIfPresent<double>("width"),
        .height = reader.decodeIfPresent<double>("height"),
        .aspect = reader.decodeIfPresent<double>("aspect"),
        .alt = reader.decodeIfPresent<std::string>("alt"),
        .role = reader.decodeIfPresent<LPMediaRole>("role"),
        .priority = reader.decodeIfPresent<int64_t>("priority"),
        .safe = reader.decodeIfPresent<bool>("safe"),
    };
}

AnyCodableValue LPMetadataEntry::toJSON() const
{
    return JsonKeyedWriter().encode("key", key).encode("value", value).finish();
}

LPMetadataEntry LPMetadataEntry::fromJSON(const AnyCodableValue& json)
{
    // Both keys are required; an entry with a key but no value is not filled in with an empty
    // text.
    const JsonKeyedReader reader(json);
    return { .key = reader.decode<std::string>("key"), .value = reader.decode<std::string>("value") };
}

AnyCodableValue LPNamedValue::toJSON() const
{
    return JsonKeyedWriter().encode("label", label).encode("value", value).finish();
}

LPNamedValue LPNamedValue::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .label = reader.decode<std::string>("label"), .value = reader.decode<std::string>("value") };
}

AnyCodableValue LPSpec::toJSON() const
{
    // Has the same JSON shape as LPNamedValue, a label and a value, so only the surrounding key
    // tells which of the two is meant.
    return JsonKeyedWriter().encode("label", label).encode("value", value).finish();
}

LPSpec LPSpec::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .label = reader.decode<std::string>("label"), .value = reader.decode<std::string>("value") };
}

std::string LPEntity::id() const
{
    // Presence decides, not content: a handle that is present but empty still wins over a filled
    // role. With no handle, role "author" and some URL, the id ends in "::author"; with none of
    // the three it ends in "::". All branches are members of one type, so the reference binds
    // without a copy.
    const auto& qualifier = handle ? handle : role ? role : url;
    return std::string(rawValue(kind)) + "::" + name + "::" + qualifier.value_or("");
}

AnyCodableValue LPEntity::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("kind", kind);
    writer.encode("name", name);
    writer.encodeIfPresent("handle", handle);
    writer.encodeIfPresent("role", role);
    writer.encodeIfPresent("url", url);
    writer.encodeIfPresent("avatar_url", avatarURL);
    // Metadata goes out as a list of records, so an entity read from the object form is written
    // back in the list form.
    writer.encodeIfPresent("metadata", metadata);
    return writer.finish();
}

LPEntity LPEntity::fromJSON(const AnyCodableValue& json)
{
    // Optional fields use decodeOrAbsent, unlike those of the other records here, so a handle of
    // the wrong type is dropped and the rest of the entity survives.
    const JsonKeyedReader reader(json);
    return {
        .kind = reader.decode<LPEntityKind>("kind"),
        .name = reader.decode<std::string>("name"),
        .handle = decodeOrAbsent<std::string>(reader, "handle"),
        .role = decodeOrAbsent<std::string>(reader, "role"),
        .url = decodeOrAbsent<std::string>(reader, "url"),
        .avatarURL = decodeOrAbsent<std::string>(reader, "avatar_url"),
        .metadata = readEntityMetadata(reader),
    };
}

LPContent LPContent::overriding(const std::optional<std::string>& newTitle, const std::optional<std::string>& newSummary) const
{
    LPContent copy = *this;
    // A blank or absent text leaves the copied title as it was, so " New " sets "New" while "  "
    // changes nothing. It follows that this method cannot clear a summary.
    if (auto trimmed = unicode::trimmedUnlessBlank(newTitle))
        copy.title = std::move(*trimmed);
    if (auto trimmed = unicode::trimmedUnlessBlank(newSummary))
        copy.summary = std::move(*trimmed);
    return copy;
}

AnyCodableValue LPContent::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("title", title);
    writer.encodeIfPresent("subtitle", subtitle);
    writer.encodeIfPresent("summary", summary);
    writer.encodeIfPresent("published_at", publishedAt);
    writer.encodeIfPresent("updated_at", updatedAt);
    writer.encodeIfPresent("reading_time_minutes", readingTimeMinutes);
    writer.encodeIfPresent("section", section);
    writer.encodeIfPresent("breadcrumbs", breadcrumbs);
    return writer.finish();
}

LPContent LPContent::fromJSON(const AnyCodableValue& json)
{
    // Only the title is required. The two dates stay as the texts received and are not parsed, so
    // a malformed date does not fail here and must be handled by whoever interprets it.
    const JsonKeyedReader reader(json);
    return {
        .title = reader.decode<std::string>("title"),
        .subtitle = reader.decodeIfPresent<std::string>("subtitle"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .publishedAt = reader.decodeIfPresent<std::string>("published_at"),
        .updatedAt = reader.decodeIfPresent<std::string>("updated_at"),
        .readingTimeMinutes = reader.decodeIfPresent<double>("reading_time_minutes"),
        .section = reader.decodeIfPresent<std::string>("section"),
        .breadcrumbs = reader.decodeIfPresent<std::vector<std::string>>("breadcrumbs"),
    };
}

std::string LPStat::Value::display() const
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* integer = std::get_if<int64_t>(&value))
        return std::to_string(*integer);
    // The variant has three alternatives and two are ruled out above, so this get finds a double.
    // The integer 3 shows as "3", the double 3 as "3.0".
    return NumberText::swiftDescription(std::get<double>(value));
}

AnyCodableValue LPStat::Value::toJSON() const
{
    // Writes the held payload bare, without naming its alternative. A double 4.0 can therefore
    // come back as the integer 4, and its display text changes from "4.0" to "4".
    return std::visit([](const auto& payload) { return toJSONValue(payload); }, value);
}

LPStat::Value LPStat::Value::fromJSON(const AnyCodableValue& json)
{
    // The order of the tests settles the kind: 3 becomes an integer, 3.5 fails that test and
    // becomes a double. Testing for a double first could take whole numbers too and lose the
    // integer form.
    if (auto integer = json.jsonIntegerValue())
        return i(*integer);
    if (auto number = json.doubleValue())
        return n(*number);
    // Whatever is not a number goes to the string reader, which alone decides whether the read
    // fails.
    return s(fromJSONValue<std::string>(json));
}

AnyCodableValue LPStat::toJSON() const
{
    return JsonKeyedWriter().encode("label", label).encode("value", value).finish();
}

LPStat LPStat::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .label = reader.decode<std::string>("label"), .value = reader.decode<Value>("value") };
}

AnyCodableValue LPRating::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("value", value);
    writer.encodeIfPresent("count", count);
    writer.encodeIfPresent("max", max);
    return writer.finish();
}

LPRating LPRating::fromJSON(const AnyCodableValue& json)
{
    // Only the value is required. A missing maximum stays absent and no scale is assumed, and the
    // value is not checked against a maximum that is given.
    const JsonKeyedReader reader(json);
    return {
        .value = reader.decode<double>("value"),
        .count = reader.decodeIfPresent<double>("count"),
        .max = reader.decodeIfPresent<double>("max"),
    };
}

AnyCodableValue LPLayout::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encodeIfPresent("variant", variant);
    writer.encodeIfPresent("order", order);
    return writer.finish();
}

LPLayout LPLayout::fromJSON(const AnyCodableValue& json)
{
    // Both hints are optional, and a missing order stays distinct from an empty list.
    const JsonKeyedReader reader(json);
    return {
        .variant = reader.decodeIfPresent<std::string>("variant"),
        .order = reader.decodeIfPresent<std::vector<LPComponent>>("order"),
    };
}

} // namespace tolvin
