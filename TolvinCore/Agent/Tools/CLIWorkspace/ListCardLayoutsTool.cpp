/*
 * Matches requested card ids against a snapshot loaded from the project folder and returns the
 * layouts found. The input is decoded, and the project and scope are checked, before the snapshot
 * is loaded; only then are the ids chosen, parsed and looked up. A malformed id fails the whole
 * call, while a well-formed id that no card has is merely listed as missing. The id texts and the
 * parsed UUIDs are kept in two lists that run in step by index, so a missing id can be returned in
 * the spelling it came in.
 */
#include "Agent/Tools/CLIWorkspace/ListCardLayoutsTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Platform/Unicode.hpp"

#include <unordered_map>

namespace tolvin {

namespace {

using CardRecord = WorkspaceProjectSnapshot::CardRecord;

struct Request {
    std::optional<std::string> projectPath {};
    std::optional<std::vector<std::string>> cardIds {};
    std::optional<std::string> scope {};
    // Absent counts as true; run() applies that default.
    std::optional<bool> includeConstraints {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encodeIfPresent("project_path", projectPath)
            .encodeIfPresent("card_ids", cardIds)
            .encodeIfPresent("scope", scope)
            .encodeIfPresent("include_constraints", includeConstraints)
            .finish();
    }

    static Request fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .projectPath = reader.decodeIfPresent<std::string>("project_path"),
            .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
            .scope = reader.decodeIfPresent<std::string>("scope"),
            .includeConstraints = reader.decodeIfPresent<bool>("include_constraints"),
        };
    }
};

// Decoding failures are rethrown as an invalid plan whose text shows two accepted inputs next to
// the decoder's own error.
Request decodeRequest(const AnyCodableValue& input)
{
    try {
        return decode<Request>(input);
    } catch (const std::exception& error) {
        throw AgentError::invalidPlan(R"(Invalid input for list_card_layouts. Expected {"card_ids":["UUID"],"include_constraints":true} )"
                                      R"(or {"scope":"board"}. Error: )"
            + CLIWorkspaceToolSupport::errorDescription(error));
    }
}

// The ids to report, in order, as the caller spelled them (or upper case for the board).
std::vector<std::string> requestedIDs(const Request& request, const std::optional<std::string>& normalizedScope, const WorkspaceProjectSnapshot& snapshot)
{
    // Explicit ids win over the scope: {"card_ids":["A"],"scope":"board"} reports A alone. An
    // empty list counts as absent and falls through to the scope.
    if (request.cardIds && !request.cardIds->empty())
        return *request.cardIds;
    if (normalizedScope == "board") {
        std::vector<std::string> ids;
        ids.reserve(snapshot.cards.size());
        for (const CardRecord& card : snapshot.cards)
            ids.push_back(card.id.uppercaseString());
        return ids;
    }
    throw AgentError::invalidPlan("list_card_layouts requires non-empty card_ids, or scope='board'.");
}

// Returns one UUID per id in the same order, which run() needs to pair both lists by index. All
// ids are tried before it throws, so one error names the bad ones together.
std::vector<Uuid> parseIDs(const std::vector<std::string>& ids)
{
    std::vector<Uuid> parsed;
    std::string invalid;
    for (const std::string& id : ids) {
        if (auto uuid = Uuid::fromString(id)) {
            parsed.push_back(*uuid);
            continue;
        }
        invalid += (invalid.empty() ? "" : ", ") + id;
    }
    // The sizes are compared instead of testing `invalid`, because an empty id that fails to parse
    // adds no text to it.
    if (parsed.size() != ids.size())
        throw AgentError::invalidPlan("list_card_layouts card_ids contains invalid UUID values: " + invalid + ".");
    return parsed;
}

} // namespace

ListCardLayoutsTool::ListCardLayoutsTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::optional<std::filesystem::path> defaultProjectURL)
    : m_spec {
        .name = "list_card_layouts",
        .summary = "List card geometry, z-index, parent, and snap constraints.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "card_ids": {"type": "array", "items": {"type": "string"}, "minItems": 1},
                "scope": {"type": "string", "enum": ["board"], "description": "Optional shorthand to fetch all card layouts on the board."},
                "include_constraints": {"type": "boolean"}
            }
        })"),
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_snapshotStore(std::move(snapshotStore))
    , m_defaultProjectURL(std::move(defaultProjectURL))
{
}

AnyCodableValue ListCardLayoutsTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const Request request = decodeRequest(input);
    const auto projectURL = CLIWorkspaceToolSupport::requireProjectURL("list_card_layouts", request.projectPath, m_defaultProjectURL);
    std::optional<std::string> scope;
    if (request.scope) {
        // Trimming and lower-casing make " Board " equal to "board". A blank scope passes the
        // check below and then acts as if absent, so card_ids must be given.
        scope = unicode::lowercased(unicode::trimmingWhitespace(*request.scope));
        if (!scope->empty() && *scope != "board")
            throw AgentError::invalidPlan("list_card_layouts only supports scope='board' (or provide explicit card_ids).");
    }

    const WorkspaceProjectSnapshot snapshot = m_snapshotStore->loadSnapshot(projectURL);
    const std::vector<std::string> ids = requestedIDs(request, scope, snapshot);
    const std::vector<Uuid> parsed = parseIDs(ids);

    // On a board whose ids repeat, the first card of an id answers for it.
    std::unordered_map<Uuid, const CardRecord*> cardsByID;
    // The map holds pointers into snapshot.cards, so the snapshot must stay alive and unchanged
    // until the loop below has finished.
    for (const CardRecord& card : snapshot.cards)
        cardsByID.emplace(card.id, &card);

    const bool includeConstraints = request.includeConstraints.value_or(true);
    JsonArray layouts;
    JsonArray missing;
    // An id given twice yields two layouts and counts twice in the total.
    for (size_t index = 0; index < parsed.size(); ++index) {
        auto found = cardsByID.find(parsed[index]);
        if (found == cardsByID.end()) {
            missing.push_back(ids[index]);
            continue;
        }
        layouts.push_back(CLIWorkspaceToolSupport::layoutItem(*found->second, includeConstraints));
    }
    // Counted before `layouts` is moved into the result. Missing ids are not included: three ids
    // with one unknown give a total of 2.
    const auto total = static_cast<int64_t>(layouts.size());
    return AnyCodableValue(JsonObject { { "total", total }, { "layouts", std::move(layouts) }, { "missing_card_ids", std::move(missing) } }).roundTripped();
}

} // namespace tolvin
