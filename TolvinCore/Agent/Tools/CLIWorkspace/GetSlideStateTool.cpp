/*
 * Compares the slide groups of one board snapshot with their templates and reports which slots are
 * filled, by which card, and which are unresolved. The run method selects the slide groups, and
 * slideFolder both tests a card and returns its decoded metadata, which travels with the card so
 * that the payload is not decoded again. SlideStateBuilder then follows each slot binding through
 * an index of cards by id and assembles the JSON. Index and selection both point into the
 * snapshot, so it must outlive them and keep its card list unchanged.
 */
#include "Agent/Tools/CLIWorkspace/GetSlideStateTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Slides/SlideTemplateCatalog.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"
#include "Agent/ContractSchemaText.hpp"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <unordered_map>

namespace tolvin {

namespace {

using CardRecord = WorkspaceProjectSnapshot::CardRecord;
using Support = CLIWorkspaceToolSupport;

struct Request {
    std::optional<std::string> projectPath {};
    std::optional<std::vector<std::string>> groupIds {};
    std::optional<bool> includeChildFrames {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encodeIfPresent("project_path", projectPath)
            .encodeIfPresent("group_ids", groupIds)
            .encodeIfPresent("include_child_frames", includeChildFrames)
            .finish();
    }

    static Request fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .projectPath = reader.decodeIfPresent<std::string>("project_path"),
            .groupIds = reader.decodeIfPresent<std::vector<std::string>>("group_ids"),
            .includeChildFrames = reader.decodeIfPresent<bool>("include_child_frames"),
        };
    }
};

// What a slide group's folder object says about the slide; never written.
struct FolderPayload {
    // A payload without a role keeps this value, and slideFolder then does not accept it as a
    // slide.
    std::string nodeRole = "folder";
    std::optional<std::string> groupKind {};
    std::optional<std::string> slideLayoutMode {};
    std::optional<std::string> slideTemplateId {};
    std::optional<std::string> slideThemeId {};
    std::optional<int64_t> slideVersion {};
    std::optional<Date> slideUpdatedAt {};
    // Sorted by slot id, which becomes the order of the reported slots when no template supplies
    // one.
    std::map<std::string, Uuid> slideSlotBindings {};
};

// The first key whose value reads as text.
std::optional<std::string> firstText(const JsonObject& folder, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const AnyCodableValue* value = folder.find(key);
        if (auto text = value ? Support::scalarText(*value) : std::nullopt)
            return text;
    }
    return std::nullopt;
}

// Empty only when there is no folder object. Fields that are missing or of the wrong kind keep
// their defaults, so one odd value does not hide the whole slide.
std::optional<FolderPayload> decodeFolderPayload(const AnyCodableValue& payload)
{
    const JsonObject* folder = Support::folderObject(payload);
    if (!folder)
        return std::nullopt;
    FolderPayload result;
    // Where both spellings are stored, "nodeRole" wins here, whereas the two lookups after it
    // prefer the form with underscores.
    if (auto role = firstText(*folder, { "nodeRole", "node_role" }))
        result.nodeRole = *role;
    result.groupKind = firstText(*folder, { "group_kind", "groupKind" });
    result.slideLayoutMode = firstText(*folder, { "slide_layout_mode", "slideLayoutMode" });
    result.slideTemplateId = firstText(*folder, { "slideTemplateId" });
    result.slideThemeId = firstText(*folder, { "slideThemeId" });
    if (const AnyCodableValue* version = folder->find("slideVersion"))
        result.slideVersion = Support::integerValue(*version);
    if (auto updatedAt = firstText(*folder, { "slideUpdatedAt" }))
        result.slideUpdatedAt = DateTime::parseISO8601(*updatedAt);
    const AnyCodableValue* bindings = folder->find("slideSlotBindings");
    if (const JsonObject* members = bindings ? bindings->objectValue() : nullptr) {
        for (const auto& [slotID, value] : *members) {
            auto text = Support::scalarText(value);
            // A value that is no UUID is dropped, and the slot then counts as unbound. With a
            // template the slot is still listed, without a "card_id"; without a template it does
            // not appear at all.
            if (auto cardID = text ? Uuid::fromString(*text) : std::nullopt)
                result.slideSlotBindings.emplace(slotID, *cardID);
        }
    }
    return result;
}

// The first kind key of the payload object decides; HTML, browser and video cards are "unknown".
std::string cardType(const AnyCodableValue& payload)
{
    // The order matters: a payload holding both "image" and "folder" is an "image", so slideFolder
    // turns it down. A "link" payload is reported under the name "item".
    static constexpr std::pair<std::string_view, std::string_view> kinds[] = {
        { "richText", "rich_text" }, { "image", "image" }, { "table", "table" }, { "folder", "folder" }, { "chat", "chat" }, { "link", "item" },
    };
    for (const auto& [key, name] : kinds) {
        if (payload[key])
            return std::string(name);
    }
    return "unknown";
}

// A slide is a folder card whose role is "group" and whose kind is "slide". A missing role reads
// as "folder" and a missing kind as "regular", so a payload lacking either is not a slide.
std::optional<FolderPayload> slideFolder(const CardRecord& card)
{
    if (cardType(card.payload) != "folder")
        return std::nullopt;
    auto folder = decodeFolderPayload(card.payload);
    if (!folder || folder->nodeRole != "group" || folder->groupKind.value_or("regular") != "slide")
        return std::nullopt;
    return folder;
}

// The four factors are optional in a template; one that is not set is left out, so a reader can
// tell "no limit given" from a number.
AnyCodableValue slotConstraint(const SlideTemplateSlotSpec& slot)
{
    return JsonKeyedWriter()
        .encode("slot_id", slot.id)
        .encode("overflow_policy", slot.overflowPolicy)
        .encode("priority", slot.priority)
        .encodeIfPresent("min_width_factor", slot.minWidthFactor)
        .encodeIfPresent("max_width_factor", slot.maxWidthFactor)
        .encodeIfPresent("min_height_factor", slot.minHeightFactor)
        .encodeIfPresent("max_height_factor", slot.maxHeightFactor)
        .finish();
}

// Holds a reference to the snapshot and pointers to its cards, and changes nothing after
// construction. One builder serves all slides of a call, so the index is built once.
class SlideStateBuilder {
public:
    SlideStateBuilder(const WorkspaceProjectSnapshot& snapshot, bool includeChildFrames)
        : m_snapshot(snapshot)
        , m_includeChildFrames(includeChildFrames)
    {
        // On a board whose ids repeat, the first card of an id answers for it.
        for (const CardRecord& card : snapshot.cards)
            m_cardsByID.emplace(card.id, &card);
    }

    // Null for an id that is not on the board. The pointer stays valid as long as the snapshot
    // does.
    const CardRecord* card(const Uuid& id) const
    {
        auto found = m_cardsByID.find(id);
        return found == m_cardsByID.end() ? nullptr : found->second;
    }

    // A template with slots dictates which slots are listed and in what order; otherwise the
    // stored bindings do. With template slots "title" and "body" and bindings for "body" and
    // "extra", the answer lists "title" without a card and "body" with one, and "extra" is not
    // mentioned.
    AnyCodableValue slideState(const CardRecord& group, const FolderPayload& folder) const
    {
        const auto slideTemplate = SlideTemplateCatalog::templateWithID(folder.slideTemplateId);
        // A template that is found but has no slots is treated like a missing one here, so the
        // bindings are still shown.
        const bool slotsFromTemplate = slideTemplate && !slideTemplate->slots.empty();
        std::vector<std::string> slotIDs;
        if (slotsFromTemplate) {
            for (const auto& slot : slideTemplate->slots)
                slotIDs.push_back(slot.id);
        } else {
            for (const auto& [slotID, cardID] : folder.slideSlotBindings)
                slotIDs.push_back(slotID);
        }

        JsonArray slots;
        // Filled by slotState across all slots. Being a set, it gives "unresolved_slots" sorted
        // and without repeats, not in template order.
        std::set<std::string> unresolved;
        for (const std::string& slotID : slotIDs) {
            // Null when the slots come from the bindings. Each such slot has a binding, so it can
            // be unresolved only through its card.
            const SlideTemplateSlotSpec* templateSlot = slotsFromTemplate ? findSlot(*slideTemplate, slotID) : nullptr;
            slots.push_back(slotState(group, folder, slotID, templateSlot, unresolved));
        }

        // The key is written in either case; without a template the list is empty.
        JsonArray constraints;
        if (slideTemplate) {
            for (const auto& slot : slideTemplate->slots)
                constraints.push_back(slotConstraint(slot));
        }

        JsonObject state;
        state.set("group_id", group.id.uppercaseString());
        state.set("title", group.title);
        if (folder.slideTemplateId)
            state.set("template_id", *folder.slideTemplateId);
        // An id that leads to no template still appears as "template_id", but "template_family" is
        // then absent.
        if (slideTemplate)
            state.set("template_family", std::string(rawValue(slideTemplate->templateFamily)));
        if (folder.slideThemeId)
            state.set("theme_id", *folder.slideThemeId);
        state.set("group_kind", folder.groupKind.value_or("regular"));
        state.set("layout_mode", folder.slideLayoutMode.value_or("adaptive"));
        if (folder.slideVersion)
            state.set("slide_version", *folder.slideVersion);
        if (folder.slideUpdatedAt)
            state.set("slide_updated_at", DateTime::formatISO8601(*folder.slideUpdatedAt));
        state.set("group_frame", Support::frameJSON(group.frame));
        state.set("slots", std::move(slots));
        state.set("slot_constraints", std::move(constraints));
        state.set("unresolved_slots", JsonArray(unresolved.begin(), unresolved.end()));
        if (m_includeChildFrames)
            state.set("child_frames", childFrames(group));
        return state;
    }

private:
    // The result points into the given template, so it may be used only while the caller keeps
    // that template, as slideState does through its loop.
    static const SlideTemplateSlotSpec* findSlot(const SlideTemplateSpec& slideTemplate, const std::string& slotID)
    {
        auto found = std::find_if(slideTemplate.slots.begin(), slideTemplate.slots.end(), [&](const auto& slot) { return slot.id == slotID; });
        return found == slideTemplate.slots.end() ? nullptr : &*found;
    }

    // The keys present show how far the slot could be resolved. No binding gives no "card_id"; a
    // binding to a card not on the board gives "card_id" alone; a card that exists adds its type,
    // frame and "in_group". The slot is settled when that card is a direct child of the group.
    AnyCodableValue slotState(const CardRecord& group, const FolderPayload& folder, const std::string& slotID, const SlideTemplateSlotSpec* templateSlot,
        std::set<std::string>& unresolved) const
    {
        JsonObject state;
        state.set("slot_id", slotID);
        if (templateSlot) {
            state.set("slot_role", std::string(rawValue(templateSlot->role)));
            state.set("required", templateSlot->required);
        }
        auto binding = folder.slideSlotBindings.find(slotID);
        if (binding == folder.slideSlotBindings.end()) {
            // An empty slot counts as unresolved only if the template requires it; an optional one
            // may stay empty.
            if (templateSlot && templateSlot->required)
                unresolved.insert(slotID);
            return state;
        }
        state.set("card_id", binding->second.uppercaseString());
        const CardRecord* bound = card(binding->second);
        // Unlike an empty slot, a binding that leads nowhere is unresolved even where the slot is
        // optional.
        if (!bound) {
            unresolved.insert(slotID);
            return state;
        }
        // Only direct children count. A card inside a folder that itself lies in the slide has
        // that folder as its parent, so it is reported with "in_group" false and the slot as
        // unresolved.
        const bool inGroup = bound->parentID == group.id;
        state.set("card_type", cardType(bound->payload));
        state.set("in_group", inGroup);
        state.set("frame", Support::frameJSON(bound->frame));
        if (!inGroup)
            unresolved.insert(slotID);
        return state;
    }

    // Lists direct children in board order, including cards bound to no slot. A group without
    // children gives an empty list.
    AnyCodableValue childFrames(const CardRecord& group) const
    {
        JsonArray frames;
        for (const CardRecord& card : m_snapshot.cards) {
            if (card.parentID != group.id)
                continue;
            frames.push_back(JsonObject {
                { "card_id", card.id.uppercaseString() },
                { "card_type", cardType(card.payload) },
                { "frame", Support::frameJSON(card.frame) },
            });
        }
        return frames;
    }

    const WorkspaceProjectSnapshot& m_snapshot;
    bool m_includeChildFrames;
    std::unordered_map<Uuid, const CardRecord*> m_cardsByID;
};

} // namespace

GetSlideStateTool::GetSlideStateTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::optional<std::filesystem::path> defaultProjectURL)
    : m_spec {
        .name = "get_slide_state",
        .summary = "Inspect slide group state: template/theme/layout metadata, slot occupancy, unresolved slots, and geometry.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "group_ids": {"type": "array", "items": {"type": "string"}},
                "include_child_frames": {"type": "boolean"}
            }
        })"),
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_snapshotStore(std::move(snapshotStore))
    , m_defaultProjectURL(std::move(defaultProjectURL))
{
}

AnyCodableValue GetSlideStateTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    const auto projectURL = Support::requireProjectURL("get_slide_state", request.projectPath, m_defaultProjectURL);
    const WorkspaceProjectSnapshot snapshot = m_snapshotStore->loadSnapshot(projectURL);
    // Built before the selection, because ids from the request are looked up in its index.
    const SlideStateBuilder builder(snapshot, request.includeChildFrames.value_or(true));

    std::vector<std::pair<const CardRecord*, FolderPayload>> slides;
    JsonArray missing;
    // An empty list is treated like an absent one and selects all slide groups in board order.
    if (!request.groupIds || request.groupIds->empty()) {
        for (const CardRecord& card : snapshot.cards) {
            if (auto folder = slideFolder(card))
                slides.emplace_back(&card, std::move(*folder));
        }
    } else {
        // Follows the order of the request and keeps repetitions: asking for B, A, B gives three
        // slides in that order.
        for (const std::string& id : *request.groupIds) {
            auto uuid = Uuid::fromString(id);
            const CardRecord* card = uuid ? builder.card(*uuid) : nullptr;
            auto folder = card ? slideFolder(*card) : std::nullopt;
            // Three cases end here: text that is no UUID, an id not on the board, and a card that
            // is no slide group. The id is reported as it was written.
            if (!folder) {
                missing.push_back(id);
                continue;
            }
            slides.emplace_back(card, std::move(*folder));
        }
    }

    JsonArray states;
    for (const auto& [card, folder] : slides)
        states.push_back(builder.slideState(*card, folder));
    // The status is "ok" even if all requested ids are missing, so a caller has to look at
    // "missing_group_ids" as well.
    return AnyCodableValue(JsonObject { { "status", "ok" }, { "slides", std::move(states) }, { "missing_group_ids", std::move(missing) } }).roundTripped();
}

} // namespace tolvin
