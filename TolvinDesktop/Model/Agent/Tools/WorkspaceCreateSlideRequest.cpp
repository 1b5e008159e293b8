/*
 * Turns the slide request, its slot inputs and the response into JSON and back, and builds the
 * coded error. Each JSON type has a toJSON and a fromJSON that use the same keys, so a key changed
 * in one must be changed in its partner. Nested values pass through the pair of their own type: a
 * request decodes its placement, which in turn decodes coordinates and automatic options. Optional
 * fields go through the IfPresent calls and required ones through the plain calls. Ranges and
 * contradictory combinations are not judged here; the placement code does that when it uses the
 * values.
 */
#include "Model/Agent/Tools/WorkspaceCreateSlideRequest.hpp"

#include "Platform/JsonCoding.hpp"

#include <algorithm>

namespace tolvin::desktop::createslide {

// Reads the EnumTraits table in the header, the same one slotCardType searches the other way, so
// the two stay inverse.
std::string_view slotTypeName(SlotCardType type)
{
    return rawValue(type);
}

// Matches the wire name exactly: "rich_text" gives richText, while "richText" gives nothing.
std::optional<SlotCardType> slotCardType(std::string_view name)
{
    return fromRawValue<SlotCardType>(name);
}

// Writes whatever content is set without regard to the type, so an image slot that carries table
// rows sends them too. Absent fields leave no key.
AnyCodableValue SlotInput::toJSON() const
{
    return JsonKeyedWriter()
        .encode("slot_id", slotId)
        .encode("type", type)
        .encodeIfPresent("title", title)
        .encodeIfPresent("summary", summary)
        .encodeIfPresent("url", url)
        .encodeIfPresent("markdown", markdown)
        .encodeIfPresent("table_columns", tableColumns)
        .encodeIfPresent("table_rows", tableRows)
        .encodeIfPresent("shows_row_headers", showsRowHeaders)
        .encodeIfPresent("table_font_size", tableFontSize)
        .finish();
}

// The slot id and type are required even though the slots list itself is optional. The richText
// default of the struct doesn't stand in for an absent type, and one bad slot fails the decoding
// of the whole request.
SlotInput SlotInput::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .slotId = reader.decode<std::string>("slot_id"),
        .type = reader.decode<SlotCardType>("type"),
        .title = reader.decodeIfPresent<std::string>("title"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .markdown = reader.decodeIfPresent<std::string>("markdown"),
        .tableColumns = reader.decodeIfPresent<std::vector<std::string>>("table_columns"),
        .tableRows = reader.decodeIfPresent<std::vector<std::vector<std::string>>>("table_rows"),
        .showsRowHeaders = reader.decodeIfPresent<bool>("shows_row_headers"),
        .tableFontSize = reader.decodeIfPresent<double>("table_font_size"),
    };
}

// An empty object is valid and yields no colour.
Request::StyleOverrides Request::StyleOverrides::fromJSON(const AnyCodableValue& json)
{
    return { JsonKeyedReader(json).decodeIfPresent<std::string>("group_color") };
}

// Both numbers are required once coordinates are given. They are passed by position and share a
// type, so swapping them would still compile.
Request::Coordinates Request::Coordinates::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<double>("x"), reader.decode<double>("y") };
}

// The row length is taken as sent. A value such as 50 is accepted here and brought down to 12 in
// nextAutoPlacementCenter.
Request::AutoOptions Request::AutoOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decodeIfPresent<AutoLayout>("layout"), reader.decodeIfPresent<int64_t>("items_per_row") };
}

// The mode is required once a placement is given. Coordinates together with automatic mode still
// decode; resolveGroupCenter refuses the pair with SLIDE_INVALID_PLACEMENT, which gives the agent
// a coded error instead of a decoding one.
Request::Placement Request::Placement::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .mode = reader.decode<PlacementMode>("mode"),
        .coordinates = reader.decodeIfPresent<Coordinates>("coordinates"),
        .autoOptions = reader.decodeIfPresent<AutoOptions>("auto"),
    };
}

// A width without a height fails here, but zero or negative numbers pass and are refused later by
// resolveGroupSize.
Request::RequestSize Request::RequestSize::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<double>("width"), reader.decode<double>("height") };
}

// Absent keys stay empty instead of taking a default, so later code can tell "not asked for" from
// a chosen value. The colour can come at the top level or inside the style overrides; both are
// kept as sent, with no choice between them here. The initialisers must follow the order of the
// fields in the struct, as the language demands.
Request Request::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .operationMode = reader.decodeIfPresent<OperationMode>("operation_mode"),
        .slotConflictPolicy = reader.decodeIfPresent<SlotConflictPolicy>("slot_conflict_policy"),
        .unmentionedSlotPolicy = reader.decodeIfPresent<UnmentionedSlotPolicy>("unmentioned_slot_policy"),
        .moveMode = reader.decodeIfPresent<MoveMode>("move_mode"),
        .layoutMode = reader.decodeIfPresent<LayoutMode>("layout_mode"),
        .templateId = reader.decodeIfPresent<std::string>("template_id"),
        .themeId = reader.decodeIfPresent<std::string>("theme_id"),
        .styleOverrides = reader.decodeIfPresent<StyleOverrides>("style_overrides"),
        .groupId = reader.decodeIfPresent<std::string>("group_id"),
        .groupTitle = reader.decodeIfPresent<std::string>("group_title"),
        .placement = reader.decodeIfPresent<Placement>("placement"),
        .size = reader.decodeIfPresent<RequestSize>("size"),
        .groupColor = reader.decodeIfPresent<std::string>("group_color"),
        .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
        .slots = reader.decodeIfPresent<std::vector<SlotInput>>("slots"),
    };
}

// The keys match those Frame::fromJSON requires, so none may be left out, even at zero.
AnyCodableValue Response::Frame::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).encode("width", width).encode("height", height).finish();
}

AnyCodableValue Response::PointValue::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).finish();
}

// Shared by the requested and applied sizes of a created slot and by the before and after sizes of
// a constraint action.
AnyCodableValue Response::SizeValue::toJSON() const
{
    return JsonKeyedWriter().encode("width", width).encode("height", height).finish();
}

// Centre and sizes become nested objects. The applied size is written even when it equals the
// requested one, so a reader can compare the two without a special case.
AnyCodableValue Response::CreatedSlot::toJSON() const
{
    return JsonKeyedWriter()
        .encode("slot_id", slotId)
        .encode("card_id", cardId)
        .encode("type", type)
        .encode("center", center)
        .encode("requested_size", requestedSize)
        .encode("applied_size", appliedSize)
        .finish();
}

// A result that has no card, or nothing to explain, leaves those keys out instead of sending empty
// text.
AnyCodableValue Response::SlotResult::toJSON() const
{
    return JsonKeyedWriter()
        .encode("slot_id", slotId)
        .encode("action", action)
        .encodeIfPresent("card_id", cardId)
        .encodeIfPresent("card_type", cardType)
        .encodeIfPresent("message", message)
        .finish();
}

// Both sizes are written whole, so a change to one side alone still shows the other.
AnyCodableValue Response::ConstraintAction::toJSON() const
{
    return JsonKeyedWriter()
        .encode("slot_id", slotId)
        .encode("code", code)
        .encode("message", message)
        .encode("before", before)
        .encode("after", after)
        .finish();
}

// The bindings come from a sorted map, so their order depends on the keys and not on when they
// were added. An empty list of unresolved slots is still written.
AnyCodableValue Response::PostSlideState::toJSON() const
{
    return JsonKeyedWriter()
        .encode("template_id", templateId)
        .encode("theme_id", themeId)
        .encode("layout_mode", layoutMode)
        .encode("slide_version", slideVersion)
        .encode("slot_bindings", slotBindings)
        .encode("unresolved_slots", unresolvedSlots)
        .finish();
}

// Uses the plain calls throughout, so empty lists and empty text keep their keys. Template, theme
// and layout appear both here and in the slide state; they are separate fields, and whoever fills
// the response has to set both.
AnyCodableValue Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("operation_mode", operationMode)
        .encode("template_id", templateId)
        .encode("theme_id", themeId)
        .encode("layout_mode", layoutMode)
        .encode("group_id", groupId)
        .encode("group_frame", groupFrame)
        .encode("created_slots", createdSlots)
        .encode("slot_results", slotResults)
        .encode("constraint_actions", constraintActions)
        .encode("error_codes", errorCodes)
        .encode("warnings", warnings)
        .encode("errors", errors)
        .encode("post_slide_state", postSlideState)
        .finish();
}

// With no colour set this writes an object without keys, which fromJSON accepts.
AnyCodableValue Request::StyleOverrides::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("group_color", groupColor).finish();
}

AnyCodableValue Request::Coordinates::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).finish();
}

// Writes the row length as requested, not the clamped number used for placing.
AnyCodableValue Request::AutoOptions::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("layout", layout).encodeIfPresent("items_per_row", itemsPerRow).finish();
}

// The word "auto" occurs both as a mode and as a key: automatic mode with a grid gives
// {"mode":"auto","auto":{"layout":"grid"}}.
AnyCodableValue Request::Placement::toJSON() const
{
    return JsonKeyedWriter().encode("mode", mode).encodeIfPresent("coordinates", coordinates).encodeIfPresent("auto", autoOptions).finish();
}

AnyCodableValue Request::RequestSize::toJSON() const
{
    return JsonKeyedWriter().encode("width", width).encode("height", height).finish();
}

// Fields that are empty stay out of the output, so a request that is decoded and written again
// doesn't gain defaults the sender never chose.
AnyCodableValue Request::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("operation_mode", operationMode)
        .encodeIfPresent("slot_conflict_policy", slotConflictPolicy)
        .encodeIfPresent("unmentioned_slot_policy", unmentionedSlotPolicy)
        .encodeIfPresent("move_mode", moveMode)
        .encodeIfPresent("layout_mode", layoutMode)
        .encodeIfPresent("template_id", templateId)
        .encodeIfPresent("theme_id", themeId)
        .encodeIfPresent("style_overrides", styleOverrides)
        .encodeIfPresent("group_id", groupId)
        .encodeIfPresent("group_title", groupTitle)
        .encodeIfPresent("placement", placement)
        .encodeIfPresent("size", size)
        .encodeIfPresent("group_color", groupColor)
        .encodeIfPresent("card_ids", cardIds)
        .encodeIfPresent("slots", slots)
        .finish();
}

// The four numbers are given by position and must follow the order of the struct: x, y, width,
// height. A mix-up would compile without notice.
Response::Frame Response::Frame::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<double>("x"), reader.decode<double>("y"), reader.decode<double>("width"), reader.decode<double>("height") };
}

Response::PointValue Response::PointValue::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<double>("x"), reader.decode<double>("y") };
}

Response::SizeValue Response::SizeValue::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<double>("width"), reader.decode<double>("height") };
}

// The type is kept as text, so a name outside the known card types still decodes; slotCardType
// turns it into the enum where that is needed.
Response::CreatedSlot Response::CreatedSlot::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .slotId = reader.decode<std::string>("slot_id"),
        .cardId = reader.decode<std::string>("card_id"),
        .type = reader.decode<std::string>("type"),
        .center = reader.decode<PointValue>("center"),
        .requestedSize = reader.decode<SizeValue>("requested_size"),
        .appliedSize = reader.decode<SizeValue>("applied_size"),
    };
}

// The action is taken as any text and isn't compared with the known words.
Response::SlotResult Response::SlotResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .slotId = reader.decode<std::string>("slot_id"),
        .action = reader.decode<std::string>("action"),
        .cardId = reader.decodeIfPresent<std::string>("card_id"),
        .cardType = reader.decodeIfPresent<std::string>("card_type"),
        .message = reader.decodeIfPresent<std::string>("message"),
    };
}

// Before and after are both required; a change with one side unknown can't be expressed.
Response::ConstraintAction Response::ConstraintAction::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .slotId = reader.decode<std::string>("slot_id"),
        .code = reader.decode<std::string>("code"),
        .message = reader.decode<std::string>("message"),
        .before = reader.decode<SizeValue>("before"),
        .after = reader.decode<SizeValue>("after"),
    };
}

// The layout mode stays text here, unlike in the request, where it has to be one of the enum's
// names. The bindings and the unresolved list are required even when empty.
Response::PostSlideState Response::PostSlideState::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .templateId = reader.decode<std::string>("template_id"),
        .themeId = reader.decode<std::string>("theme_id"),
        .layoutMode = reader.decode<std::string>("layout_mode"),
        .slideVersion = reader.decode<int64_t>("slide_version"),
        .slotBindings = reader.decode<std::map<std::string, std::string>>("slot_bindings"),
        .unresolvedSlots = reader.decode<std::vector<std::string>>("unresolved_slots"),
    };
}

// Stricter than the request: all fourteen keys are required. The "ok" that a new response starts
// with is therefore no fallback for an absent status. Decoding stops at the first bad key, and the
// partly filled response is given up with the exception.
Response Response::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    Response response;
    response.status = reader.decode<std::string>("status");
    response.operationMode = reader.decode<std::string>("operation_mode");
    response.templateId = reader.decode<std::string>("template_id");
    response.themeId = reader.decode<std::string>("theme_id");
    response.layoutMode = reader.decode<std::string>("layout_mode");
    response.groupId = reader.decode<std::string>("group_id");
    response.groupFrame = reader.decode<Frame>("group_frame");
    response.createdSlots = reader.decode<std::vector<CreatedSlot>>("created_slots");
    response.slotResults = reader.decode<std::vector<SlotResult>>("slot_results");
    response.constraintActions = reader.decode<std::vector<ConstraintAction>>("constraint_actions");
    response.errorCodes = reader.decode<std::vector<std::string>>("error_codes");
    response.warnings = reader.decode<std::vector<std::string>>("warnings");
    response.errors = reader.decode<std::vector<std::string>>("errors");
    response.postSlideState = reader.decode<PostSlideState>("post_slide_state");
    return response;
}

// The base is built before the members, so the joined text is made while both strings are still
// whole; after that they are moved into the fields. A bad size reads "[SLIDE_INVALID_SIZE]
// size.width and size.height must be finite numbers > 0."
BuildError::BuildError(std::string code, std::string message)
    : Error("[" + code + "] " + message)
    , m_code(std::move(code))
    , m_message(std::move(message))
{
}

} // namespace tolvin::desktop::createslide
