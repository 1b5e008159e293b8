/*
 * Converts the board's records to JSON values and back, and feeds the canvas state to a hasher.
 * Writing chains the fields onto a JsonKeyedWriter and closes with finish; reading wraps the value
 * in a JsonKeyedReader and asks for the same keys. The records nest, a layout holding snap
 * constraints that in turn hold points. Each key is spelled once per direction, so a rename has to
 * be made in both, and a key read with plain decode and no default has to be written
 * unconditionally.
 */
#include "Model/Models/ProjectModels.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

// Equal maps feed the hasher the same sequence whatever their insertion order, because std::map
// iterates in key order.
template<typename Value>
void combineMap(Hasher& hasher, const std::map<std::string, Value>& map)
{
    // The size marks where one map ends when several are hashed in a row. An empty map before a
    // one-entry map gives 0, 1, key, value; the reverse gives 1, key, value, 0.
    hasher.combine(map.size());
    for (const auto& [key, value] : map) {
        hasher.combine(key);
        hasher.combine(value);
    }
}

} // namespace

AnyCodableValue CGPointCodable::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).finish();
}

CGPointCodable CGPointCodable::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // These values go to the two-double constructor by position, so their order decides which is
    // x.
    return { reader.decode<double>("x"), reader.decode<double>("y") };
}

AnyCodableValue CardSnapConstraint::toJSON() const
{
    return JsonKeyedWriter()
        .encode("anchorId", anchorId)
        .encode("side", side)
        .encode("crossOffset", crossOffset)
        .encode("localOffset", localOffset)
        .encode("gap", gap)
        .finish();
}

CardSnapConstraint CardSnapConstraint::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Filled field by field because the declared constructors rule out designated initializers,
    // and the full constructor takes a Point where the reader yields a CGPointCodable.
    CardSnapConstraint constraint;
    constraint.anchorId = reader.decode<Uuid>("anchorId");
    constraint.side = reader.decode<CardSnapSide>("side");
    constraint.crossOffset = reader.decode<double>("crossOffset");
    constraint.localOffset = reader.decode<CGPointCodable>("localOffset");
    constraint.gap = reader.decode<double>("gap");
    return constraint;
}

AnyCodableValue CardSnapConstraints::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("left", left)
        .encodeIfPresent("right", right)
        .encodeIfPresent("top", top)
        .encodeIfPresent("bottom", bottom)
        .finish();
}

CardSnapConstraints CardSnapConstraints::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initializers must follow the declaration order of the fields, so reordering the
    // struct means reordering this list.
    return {
        .left = reader.decodeIfPresent<CardSnapConstraint>("left"),
        .right = reader.decodeIfPresent<CardSnapConstraint>("right"),
        .top = reader.decodeIfPresent<CardSnapConstraint>("top"),
        .bottom = reader.decodeIfPresent<CardSnapConstraint>("bottom"),
    };
}

// An absent snapConstraints and one with four empty sides stay distinct: the first writes no key,
// the second writes {} and reads back as present. Equality tells them apart too.
AnyCodableValue CardLayout::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("position", position)
        .encode("zIndex", zIndex)
        .encode("actualWidth", actualWidth)
        .encode("actualHeight", actualHeight)
        .encodeIfPresent("snapConstraints", snapConstraints)
        .finish();
}

CardLayout CardLayout::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    CardLayout layout;
    layout.id = reader.decode<Uuid>("id");
    layout.position = reader.decode<CGPointCodable>("position");
    layout.zIndex = reader.decode<int64_t>("zIndex");
    layout.actualWidth = reader.decode<double>("actualWidth");
    layout.actualHeight = reader.decode<double>("actualHeight");
    layout.snapConstraints = reader.decodeIfPresent<CardSnapConstraints>("snapConstraints");
    return layout;
}

// Lists the fields by hand instead of using members(), since the three maps go through combineMap.
// It covers the same ten fields that equality compares; a field added to the struct has to be
// added here as well to count in the hash.
void ProjectUIState::hash(Hasher& hasher) const
{
    hasher.combine(std::tie(backgroundStyle, viewportCenter, currentFolderId, leftSidebarOpen, chatSidebarWidth, chatSidebarOpen,
        boardAgentGuideCardId));
    combineMap(hasher, agentAffinityByScope);
    combineMap(hasher, viewportCentersByFolder);
    combineMap(hasher, zoomLevelsByFolder);
}

AnyCodableValue ProjectUIState::toJSON() const
{
    return JsonKeyedWriter()
        .encode("backgroundStyle", backgroundStyle)
        .encodeIfPresent("viewportCenter", viewportCenter)
        .encodeIfPresent("currentFolderId", currentFolderId)
        .encodeIfPresent("leftSidebarOpen", leftSidebarOpen)
        .encodeIfPresent("chatSidebarWidth", chatSidebarWidth)
        .encodeIfPresent("chatSidebarOpen", chatSidebarOpen)
        .encodeIfPresent("boardAgentGuideCardId", boardAgentGuideCardId)
        .encode("agentAffinityByScope", agentAffinityByScope)
        .encode("viewportCentersByFolder", viewportCentersByFolder)
        .encode("zoomLevelsByFolder", zoomLevelsByFolder)
        .finish();
}

ProjectUIState ProjectUIState::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Absent optionals stay absent instead of taking a default, so a missing chatSidebarWidth does
    // not turn into 468 and writing the state again adds no key.
    return {
        .backgroundStyle = reader.decode<std::string>("backgroundStyle"),
        .viewportCenter = reader.decodeIfPresent<CGPointCodable>("viewportCenter"),
        .currentFolderId = reader.decodeIfPresent<Uuid>("currentFolderId"),
        .leftSidebarOpen = reader.decodeIfPresent<bool>("leftSidebarOpen"),
        .chatSidebarWidth = reader.decodeIfPresent<double>("chatSidebarWidth"),
        .chatSidebarOpen = reader.decodeIfPresent<bool>("chatSidebarOpen"),
        .boardAgentGuideCardId = reader.decodeIfPresent<Uuid>("boardAgentGuideCardId"),
        .agentAffinityByScope = reader.decode<std::map<std::string, Uuid>>("agentAffinityByScope"),
        .viewportCentersByFolder = reader.decode<std::map<std::string, CGPointCodable>>("viewportCentersByFolder"),
        .zoomLevelsByFolder = reader.decode<std::map<std::string, double>>("zoomLevelsByFolder"),
    };
}

AnyCodableValue ProjectNode::toJSON() const
{
    // shadowEnabled is written even when false: the reader takes a missing key as true, so leaving
    // false out would turn the shadow back on.
    return JsonKeyedWriter()
        .encode("id", id)
        .encodeIfPresent("parentID", parentID)
        .encode("title", title)
        .encode("shadowEnabled", shadowEnabled)
        .encode("payload", payload)
        .encodeIfPresent("responsibleAgentChatId", responsibleAgentChatId)
        .encode("createdAt", createdAt)
        .encodeIfPresent("unreadableReason", unreadableReason)
        .finish();
}

ProjectNode ProjectNode::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<Uuid>("id"),
        .parentID = reader.decodeIfPresent<Uuid>("parentID"),
        .title = reader.decode<std::string>("title"),
        .shadowEnabled = reader.decode<bool>("shadowEnabled", true),
        .payload = reader.decode<CardPayload>("payload"),
        .responsibleAgentChatId = reader.decodeIfPresent<Uuid>("responsibleAgentChatId"),
        .createdAt = reader.decode<Date>("createdAt"),
        .unreadableReason = reader.decodeIfPresent<std::string>("unreadableReason"),
    };
}

} // namespace tolvin::desktop
