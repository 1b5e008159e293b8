/*
 * Turns a whole card record into JSON and back, hashes it, and checks the contract version it
 * carries. Both directions go through keyed writers and readers, and nested values such as the
 * position, metadata and payload convert themselves under their own key. Reading does not check
 * the version, so a caller that accepts only the current format calls validateCurrentContract() on
 * the record afterwards.
 */
#include "Agent/Workspace/Cards/StoredCardRecord.hpp"

#include "Agent/Workspace/Cards/WorkspaceCardContractRegistry.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

// Asks the same registry call that validateCurrentContract() compares with, so metadata made here
// passes that check while the registry's answer stays the same.
StoredCardMetadata StoredCardMetadata::current()
{
    return { WorkspaceCardContractRegistry::currentVersion() };
}

AnyCodableValue StoredCardMetadata::toJSON() const
{
    return JsonKeyedWriter().encode("version", version).finish();
}

StoredCardMetadata StoredCardMetadata::fromJSON(const AnyCodableValue& json)
{
    return { JsonKeyedReader(json).decode<int64_t>("version") };
}

AnyCodableValue StoredCardPosition::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).finish();
}

StoredCardPosition StoredCardPosition::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    const double x = reader.decode<double>("x");
    return { x, reader.decode<double>("y") };
}

void StoredCardRecord::validateCurrentContract() const
{
    // Plain inequality: an older number and a newer one are both refused, and nothing is
    // converted.
    if (meta.version != WorkspaceCardContractRegistry::currentVersion())
        throw StoredCardStorageError::invalidPayload("Card file uses an unsupported internal storage format for this build.");
}

void StoredCardRecord::hash(Hasher& hasher) const
{
    hasher.combine(meta);
    hasher.combine(id);
    hasher.combine(parentID);
    hasher.combine(title);
    hasher.combine(shadowEnabled);
    hasher.combine(payload);
    hasher.combine(responsibleAgentChatId);
    hasher.combine(createdAt);
    hasher.combine(position);
    hasher.combine(zIndex);
    hasher.combine(actualWidth);
    hasher.combine(actualHeight);
    // Presence goes in before the value, so an absent constraint and a present one feed the hasher
    // differently.
    hasher.combine(snapConstraints.has_value());
    if (snapConstraints)
        hasher.combine(uint64_t(snapConstraints->hash()));
}

AnyCodableValue StoredCardRecord::toJSON() const
{
    // The scope object has to live until finish() returns, because createdAt is encoded inside
    // that chain. Midnight UTC on 2 January 2001 is written as 86400.
    const DateCodingScope dates(DateCodingStrategy::referenceDateSeconds);
    return JsonKeyedWriter()
        .encode("meta", meta)
        .encode("id", id)
        .encodeIfPresent("parentID", parentID)
        .encode("title", title)
        .encode("shadowEnabled", shadowEnabled)
        .encode("payload", payload)
        .encodeIfPresent("responsibleAgentChatId", responsibleAgentChatId)
        .encode("createdAt", createdAt)
        .encode("position", position)
        .encode("zIndex", zIndex)
        .encode("actualWidth", actualWidth)
        .encode("actualHeight", actualHeight)
        .encodeIfPresent("snapConstraints", snapConstraints)
        .finish();
}

StoredCardRecord StoredCardRecord::fromJSON(const AnyCodableValue& json)
{
    // Must name the same strategy as toJSON(), or createdAt would come back as a different moment.
    const DateCodingScope dates(DateCodingStrategy::referenceDateSeconds);
    const JsonKeyedReader reader(json);
    // C++ requires these initialisers to follow the order of the member declarations. A missing
    // shadowEnabled reads as true.
    return {
        .meta = reader.decode<StoredCardMetadata>("meta"),
        .id = reader.decode<Uuid>("id"),
        .parentID = reader.decodeIfPresent<Uuid>("parentID"),
        .title = reader.decode<std::string>("title"),
        .shadowEnabled = reader.decode("shadowEnabled", true),
        .payload = reader.decode<StoredCardPayload>("payload"),
        .responsibleAgentChatId = reader.decodeIfPresent<Uuid>("responsibleAgentChatId"),
        .createdAt = reader.decode<Date>("createdAt"),
        .position = reader.decode<StoredCardPosition>("position"),
        .zIndex = reader.decode<int64_t>("zIndex"),
        .actualWidth = reader.decode<double>("actualWidth"),
        .actualHeight = reader.decode<double>("actualHeight"),
        .snapConstraints = reader.decodeIfPresent<AnyCodableValue>("snapConstraints"),
    };
}

} // namespace tolvin
