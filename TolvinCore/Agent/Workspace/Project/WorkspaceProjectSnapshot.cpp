/*
 * Converts the snapshot's records to and from JSON and feeds the two largest ones to a hasher. The
 * conversions nest: a set of snaps hands each side to the single snap's conversion, which in turn
 * reads and writes its offset as a point. Each writer and its reader must agree on key names and
 * on which keys may be absent, or a written record will not read back. Decoding checks presence
 * and type, not meaning, so an unknown side or axis passes through as text.
 */
#include "Agent/Workspace/Project/WorkspaceProjectSnapshot.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

using Snapshot = WorkspaceProjectSnapshot;

AnyCodableValue Snapshot::Point::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).finish();
}

Snapshot::Point Snapshot::Point::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .x = reader.decode<double>("x"), .y = reader.decode<double>("y") };
}

AnyCodableValue Snapshot::SnapConstraint::toJSON() const
{
    return JsonKeyedWriter()
        .encode("anchorId", anchorId)
        .encode("side", side)
        .encode("crossOffset", crossOffset)
        .encode("localOffset", localOffset)
        .encode("gap", gap)
        .finish();
}

// Every key is required. The board file's entries are decoded through here, so one snap without
// its "gap", for example, fails the decoding of the whole board and not just of its card.
Snapshot::SnapConstraint Snapshot::SnapConstraint::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .anchorId = reader.decode<Uuid>("anchorId"),
        .side = reader.decode<std::string>("side"),
        .crossOffset = reader.decode<double>("crossOffset"),
        .localOffset = reader.decode<Point>("localOffset"),
        .gap = reader.decode<double>("gap"),
    };
}

std::vector<Snapshot::SnapConstraint> Snapshot::SnapConstraints::all() const
{
    std::vector<SnapConstraint> present;
    // The loop walks pointers to the optionals, so nothing is copied for an absent side; the first
    // dereference reaches the optional and the second its value.
    for (const auto* side : { &left, &right, &top, &bottom }) {
        if (*side)
            present.push_back(**side);
    }
    return present;
}

AnyCodableValue Snapshot::SnapConstraints::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("left", left)
        .encodeIfPresent("right", right)
        .encodeIfPresent("top", top)
        .encodeIfPresent("bottom", bottom)
        .finish();
}

Snapshot::SnapConstraints Snapshot::SnapConstraints::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The key decides which side a snap belongs to. It is not compared with the snap's own "side"
    // text, so the two can differ.
    return {
        .left = reader.decodeIfPresent<SnapConstraint>("left"),
        .right = reader.decodeIfPresent<SnapConstraint>("right"),
        .top = reader.decodeIfPresent<SnapConstraint>("top"),
        .bottom = reader.decodeIfPresent<SnapConstraint>("bottom"),
    };
}

AnyCodableValue Snapshot::GroupStack::toJSON() const
{
    return JsonKeyedWriter()
        .encode("axis", axis)
        .encode("anchorId", anchorId)
        .encode("orderedIds", orderedIds)
        .encode("crossOffset", crossOffset)
        .finish();
}

// A single bad id in "orderedIds" fails the stack. The snapshot store decodes a card's stacks as
// one list and answers a failure with an empty list, so one bad stack drops all of that card's
// stacks.
Snapshot::GroupStack Snapshot::GroupStack::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .axis = reader.decode<std::string>("axis"),
        .anchorId = reader.decode<Uuid>("anchorId"),
        .orderedIds = reader.decode<std::vector<Uuid>>("orderedIds"),
        .crossOffset = reader.decode<double>("crossOffset"),
    };
}

// Covers the same fields as members(), in the same order, but adds the payload through its own
// hash(). Equality compares members(), so a field hashed here must also be listed there, or equal
// records could hash differently.
void Snapshot::CardRecord::hash(Hasher& hasher) const
{
    hasher.combine(std::tie(id, parentID, title, createdAt, path, folderID, frame, zIndex, snapConstraints));
    hasher.combine(uint64_t(payload.hash()));
    hasher.combine(groupStacks);
}

void Snapshot::ProjectMetadata::hash(Hasher& hasher) const
{
    // The affinity map is left out of this tie and follows entry by entry, with its size ahead of
    // it.
    hasher.combine(std::tie(structureVersion, projectId, createdAt, updatedAt, resourcesFolderName, backgroundStyle,
        currentFolderId, leftSidebarOpen, chatSidebarWidth, chatSidebarOpen, boardAgentGuideCardId));
    // The map is ordered by key, so equal maps feed the same sequence.
    hasher.combine(agentAffinityByScope.size());
    for (const auto& [scope, chatID] : agentAffinityByScope) {
        hasher.combine(scope);
        hasher.combine(chatID);
    }
}

AnyCodableValue Snapshot::ProjectMetadata::toJSON() const
{
    return JsonKeyedWriter()
        .encode("structureVersion", structureVersion)
        .encode("projectId", projectId)
        .encode("createdAt", createdAt)
        .encode("updatedAt", updatedAt)
        .encode("resourcesFolderName", resourcesFolderName)
        .encode("backgroundStyle", backgroundStyle)
        .encodeIfPresent("currentFolderId", currentFolderId)
        .encodeIfPresent("leftSidebarOpen", leftSidebarOpen)
        .encodeIfPresent("chatSidebarWidth", chatSidebarWidth)
        .encodeIfPresent("chatSidebarOpen", chatSidebarOpen)
        .encodeIfPresent("boardAgentGuideCardId", boardAgentGuideCardId)
        .encode("agentAffinityByScope", agentAffinityByScope)
        .finish();
}

// The affinity map is required here although the board file may omit it, which is why toJSON
// writes it even when empty. Dates read back correctly only under the date coding they were
// written with.
Snapshot::ProjectMetadata Snapshot::ProjectMetadata::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .structureVersion = reader.decode<int64_t>("structureVersion"),
        .projectId = reader.decode<std::string>("projectId"),
        .createdAt = reader.decode<Date>("createdAt"),
        .updatedAt = reader.decode<Date>("updatedAt"),
        .resourcesFolderName = reader.decode<std::string>("resourcesFolderName"),
        .backgroundStyle = reader.decode<std::string>("backgroundStyle"),
        .currentFolderId = reader.decodeIfPresent<Uuid>("currentFolderId"),
        .leftSidebarOpen = reader.decodeIfPresent<bool>("leftSidebarOpen"),
        .chatSidebarWidth = reader.decodeIfPresent<double>("chatSidebarWidth"),
        .chatSidebarOpen = reader.decodeIfPresent<bool>("chatSidebarOpen"),
        .boardAgentGuideCardId = reader.decodeIfPresent<Uuid>("boardAgentGuideCardId"),
        .agentAffinityByScope = reader.decode<std::map<std::string, Uuid>>("agentAffinityByScope"),
    };
}

} // namespace tolvin
