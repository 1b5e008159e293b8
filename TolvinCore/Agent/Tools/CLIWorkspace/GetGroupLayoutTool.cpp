/*
 * Reads one snapshot of the board and describes the chosen groups as JSON. The run method selects
 * the groups, either all of them or those asked for by id, and lists ids that match no group
 * instead of failing the call. For each selected group, groupLayout scans the snapshot for direct
 * children and adds what small readers find in the group's payload; those readers answer with a
 * default or with nothing when a value is absent or unusable. The selection holds pointers into
 * the snapshot, so the snapshot must stay alive and unchanged until the layouts are built.
 */
#include "Agent/Tools/CLIWorkspace/GetGroupLayoutTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"
#include "Agent/ContractSchemaText.hpp"

#include <unordered_map>
#include <unordered_set>

namespace tolvin {

namespace {

using CardRecord = WorkspaceProjectSnapshot::CardRecord;
using Support = CLIWorkspaceToolSupport;

struct Request {
    std::optional<std::string> projectPath {};
    std::optional<std::vector<std::string>> groupIds {};
    std::optional<bool> includeChildLayouts {};
    // Consulted when include_child_layouts is absent; both switch the same "child_layouts" list.
    std::optional<bool> includeChildFrames {};
    std::optional<bool> includeConstraints {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encodeIfPresent("project_path", projectPath)
            .encodeIfPresent("group_ids", groupIds)
            .encodeIfPresent("include_child_layouts", includeChildLayouts)
            .encodeIfPresent("include_child_frames", includeChildFrames)
            .encodeIfPresent("include_constraints", includeConstraints)
            .finish();
    }

    static Request fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .projectPath = reader.decodeIfPresent<std::string>("project_path"),
            .groupIds = reader.decodeIfPresent<std::vector<std::string>>("group_ids"),
            .includeChildLayouts = reader.decodeIfPresent<bool>("include_child_layouts"),
            .includeChildFrames = reader.decodeIfPresent<bool>("include_child_frames"),
            .includeConstraints = reader.decodeIfPresent<bool>("include_constraints"),
        };
    }
};

// The stored child order: "orderedChildIDs", or "ordered_child_ids" only when the first
// key is missing; absent unless the value is a list. Elements that are no scalar text are
// skipped.
std::optional<std::vector<std::string>> orderedChildIDs(const AnyCodableValue& payload)
{
    const JsonObject* folder = Support::folderObject(payload);
    if (!folder)
        return std::nullopt;
    const AnyCodableValue* value = folder->find("orderedChildIDs");
    if (!value)
        value = folder->find("ordered_child_ids");
    const JsonArray* list = value ? value->arrayValue() : nullptr;
    if (!list)
        return std::nullopt;
    // An empty list gives an empty vector, not an absent one, and storedOrder treats the two
    // differently.
    std::vector<std::string> ids;
    for (const AnyCodableValue& element : *list) {
        if (element.isString() || element.isInt() || element.isDouble())
            ids.push_back(*Support::scalarText(element));
    }
    return ids;
}

// Gives "horizontal" when the folder object or its "layout" key is missing, or when the value is
// no scalar text. Any other text is passed through unchanged.
std::string folderLayout(const AnyCodableValue& payload)
{
    const JsonObject* folder = Support::folderObject(payload);
    const AnyCodableValue* layout = folder ? folder->find("layout") : nullptr;
    if (auto text = layout ? Support::scalarText(*layout) : std::nullopt)
        return *text;
    return "horizontal";
}

std::optional<int64_t> gridColumnCount(const AnyCodableValue& payload)
{
    const JsonObject* folder = Support::folderObject(payload);
    if (!folder)
        return std::nullopt;
    // The spellings are tried in this order. Unlike in orderedChildIDs, a key whose value does not
    // read as an integer does not end the search; the next spelling gets its turn.
    for (std::string_view key : { "grid_columns", "gridColumns", "gridColumnCount" }) {
        const AnyCodableValue* value = folder->find(key);
        if (auto count = value ? Support::integerValue(*value) : std::nullopt)
            return count;
    }
    return std::nullopt;
}

// Keeps the first occurrence of each id and the order of the rest: A, B, A, C becomes A, B, C. The
// comparison is on exact text, so one id written in two letter cases counts as two.
std::vector<std::string> deduplicated(const std::vector<std::string>& ids)
{
    std::vector<std::string> unique;
    std::unordered_set<std::string> seen;
    for (const std::string& id : ids) {
        if (seen.insert(id).second)
            unique.push_back(id);
    }
    return unique;
}

// The list in the payload wins whenever it exists, even if it is empty: a stored [] gives no order
// at all, although the stacks may hold ids. Without a list, the stacks are joined one after
// another, so stacks (A, B) and (B, C) give A, B, C. Ids from the payload keep their stored
// spelling; ids from stacks are upper case.
std::vector<std::string> storedOrder(const CardRecord& group)
{
    if (auto ordered = orderedChildIDs(group.payload))
        return deduplicated(*ordered);
    std::vector<std::string> ids;
    for (const auto& stack : group.groupStacks) {
        for (const Uuid& id : stack.orderedIds)
            ids.push_back(id.uppercaseString());
    }
    return deduplicated(ids);
}

struct Flags {
    bool includeChildLayouts = true;
    bool includeConstraints = true;
};

// Children are found through their parentID and appear in board order, while "ordered_child_ids"
// repeats the stored order without checking it against the snapshot. The two can therefore differ
// in length and sequence.
AnyCodableValue groupLayout(const CardRecord& group, const WorkspaceProjectSnapshot& snapshot, Flags flags)
{
    JsonArray childLayouts;
    int64_t childCount = 0;
    for (const CardRecord& card : snapshot.cards) {
        // An empty parentID never equals an id, so cards without a parent are skipped. Cards
        // nested deeper have another parent and are not counted either.
        if (card.parentID != group.id)
            continue;
        // Counted before the flag is tested, so "child_count" is right even when the child list is
        // left out.
        ++childCount;
        if (flags.includeChildLayouts)
            childLayouts.push_back(Support::layoutItem(card, flags.includeConstraints));
    }

    JsonArray order;
    // The loop keeps the returned vector alive until it ends, which allows its strings to be moved
    // out.
    for (std::string& id : storedOrder(group))
        order.push_back(std::move(id));
    JsonArray stacks;
    for (const auto& stack : group.groupStacks)
        stacks.push_back(stack.toJSON());

    JsonObject layout;
    layout.set("folder_id", group.id.uppercaseString());
    layout.set("layout", folderLayout(group.payload));
    if (auto columns = gridColumnCount(group.payload))
        layout.set("grid_column_count", *columns);
    layout.set("ordered_child_ids", std::move(order));
    layout.set("group_stacks", std::move(stacks));
    layout.set("child_count", childCount);
    if (flags.includeChildLayouts)
        layout.set("child_layouts", std::move(childLayouts));
    return layout;
}

} // namespace

GetGroupLayoutTool::GetGroupLayoutTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::optional<std::filesystem::path> defaultProjectURL)
    : m_spec {
        .name = "get_group_layout",
        .summary = "Return folder/group topology including group stacks and children.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "group_ids": {"type": "array"},
                "include_child_frames": {"type": "boolean"},
                "include_child_layouts": {"type": "boolean"},
                "include_constraints": {"type": "boolean"}
            }
        })"),
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_snapshotStore(std::move(snapshotStore))
    , m_defaultProjectURL(std::move(defaultProjectURL))
{
}

AnyCodableValue GetGroupLayoutTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    const auto projectURL = Support::requireProjectURL("get_group_layout", request.projectPath, m_defaultProjectURL);
    const WorkspaceProjectSnapshot snapshot = m_snapshotStore->loadSnapshot(projectURL);

    std::vector<const CardRecord*> groups;
    JsonArray missing;
    // An empty list means the same as no list: all groups are chosen and nothing is missing.
    if (!request.groupIds || request.groupIds->empty()) {
        for (const CardRecord& card : snapshot.cards) {
            if (Support::isGroupCard(card.payload))
                groups.push_back(&card);
        }
    } else {
        // Text that is no UUID is passed over here and reported by the last loop. Asking for B,
        // "x", A, B on a board with groups A then B gives the groups A, B and the missing id "x".
        std::unordered_set<Uuid> wanted;
        for (const std::string& id : *request.groupIds) {
            if (auto uuid = Uuid::fromString(id))
                wanted.insert(*uuid);
        }
        // Board order, each group once however often it was asked for.
        std::unordered_set<Uuid> selected;
        for (const CardRecord& card : snapshot.cards) {
            // The insert has to come last. If it ran before the group test, the id of an ordinary
            // card would enter the selected set and no longer be reported as missing.
            if (wanted.contains(card.id) && Support::isGroupCard(card.payload) && selected.insert(card.id).second)
                groups.push_back(&card);
        }
        // Goes through the request, not the set, so missing ids keep their order, their original
        // spelling and their repetitions.
        for (const std::string& id : *request.groupIds) {
            auto uuid = Uuid::fromString(id);
            if (!uuid || !selected.contains(*uuid))
                missing.push_back(id);
        }
    }

    // include_child_layouts decides if present, then include_child_frames, then true. With the
    // first absent and the second false the list is left out; with the first true and the second
    // false it stays.
    const Flags flags {
        .includeChildLayouts = request.includeChildLayouts.value_or(request.includeChildFrames.value_or(true)),
        .includeConstraints = request.includeConstraints.value_or(true),
    };
    JsonArray layouts;
    for (const CardRecord* group : groups)
        layouts.push_back(groupLayout(*group, snapshot, flags));
    return AnyCodableValue(JsonObject { { "groups", std::move(layouts) }, { "missing_group_ids", std::move(missing) } }).roundTripped();
}

} // namespace tolvin
