// The shared card tests, the structure and layout checks, and the order of all checks.
#include "Agent/Workspace/Project/WorkspaceProjectChecks.hpp"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace tolvin {

namespace {

using CardRecord = WorkspaceProjectSnapshot::CardRecord;
constexpr auto error = WorkspaceCompileSeverity::error;

// Id to card; the first card of a repeated id wins.
std::unordered_map<Uuid, const CardRecord*> cardsByID(const std::vector<CardRecord>& cards)
{
    std::unordered_map<Uuid, const CardRecord*> lookup;
    lookup.reserve(cards.size());
    // The pointers refer to elements of the caller's vector, so the map is usable only while that
    // vector lives and is not resized.
    for (const auto& card : cards)
        lookup.try_emplace(card.id, &card);
    return lookup;
}

// Empty both for an absent key and for a value that is no boolean, so a caller can tell a stated
// false from no answer and fall back to another key.
std::optional<bool> boolMember(const AnyCodableValue& object, std::string_view key)
{
    const AnyCodableValue* member = object[key];
    return member ? member->boolValue() : std::nullopt;
}

} // namespace

std::vector<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::all(const WorkspaceProjectSnapshot& snapshot)
{
    std::vector<WorkspaceCompileDiagnostic> diagnostics;
    // The braced list is evaluated left to right, so this is also the order of the diagnostics. A
    // capped compile keeps the front of the list, which means structure errors can crowd out
    // warnings but not the reverse.
    for (auto&& part : { validateStructure(snapshot), validateLayouts(snapshot), validateConstraints(snapshot),
             validateGroups(snapshot), validateWarnings(snapshot) })
        diagnostics.insert(diagnostics.end(), part.begin(), part.end());
    return diagnostics;
}

std::string WorkspaceProjectChecks::cardType(const AnyCodableValue& payload)
{
    // The array order settles a payload with several of these keys: one holding both "chat" and
    // "folder" counts as "chat" and is then no valid parent.
    static constexpr std::pair<std::string_view, std::string_view> typeKeys[] = {
        { "link", "link" }, { "image", "image" }, { "chat", "chat" }, { "richText", "rich_text" },
        { "html", "html" }, { "folder", "folder" }, { "table", "table" },
    };
    const JsonObject* object = payload.objectValue();
    if (!object)
        return "unknown";
    for (const auto& [key, type] : typeKeys) {
        if (object->contains(key))
            return std::string(type);
    }
    return "unknown";
}

bool WorkspaceProjectChecks::isRuntimeManaged(const CardRecord& card)
{
    if (cardType(card.payload) != "chat")
        return false;
    const AnyCodableValue* chat = card.payload["chat"];
    if (!chat || !chat->isObject())
        return false;
    // A boolean on the chat is final: false there with true on the payload gives false. Only when
    // the chat has no boolean does the payload's flag decide, and with neither the card counts as
    // the user's.
    if (auto hidden = boolMember(*chat, "isInvisible"))
        return *hidden;
    return boolMember(card.payload, "isInvisible").value_or(false);
}

std::pair<WorkspaceCompileDiagnosticOwner, WorkspaceCompileDiagnosticActionability> WorkspaceProjectChecks::diagnosticOwnership(const CardRecord& card)
{
    if (isRuntimeManaged(card))
        return { WorkspaceCompileDiagnosticOwner::runtime, WorkspaceCompileDiagnosticActionability::reportOnly };
    return { WorkspaceCompileDiagnosticOwner::user, WorkspaceCompileDiagnosticActionability::fixable };
}

WorkspaceCompileDiagnostic WorkspaceProjectChecks::makeDiagnostic(const CardRecord& card, WorkspaceCompileSeverity severity,
    std::string code, std::string message, std::optional<std::string> hint)
{
    const auto [owner, actionability] = diagnosticOwnership(card);
    return {
        .severity = severity,
        .code = std::move(code),
        .message = std::move(message),
        .path = card.path,
        .cardID = card.id,
        .hint = std::move(hint),
        .owner = owner,
        .actionability = actionability,
    };
}

std::vector<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::validateStructure(const WorkspaceProjectSnapshot& snapshot)
{
    const auto lookup = cardsByID(snapshot.cards);
    // Holds an id when any card with it is a folder, while the lookup knows just the first card.
    // They differ for a repeated id: with a chat first and a folder second, a child gets
    // "structure.parent_not_folder" but not "structure.parent_folder_invalid". A parent id whose
    // sole card is a chat gives both.
    std::unordered_set<Uuid> folderIDs;
    for (const auto& card : snapshot.cards) {
        if (cardType(card.payload) == "folder")
            folderIDs.insert(card.id);
    }

    std::vector<WorkspaceCompileDiagnostic> diagnostics;
    std::unordered_set<Uuid> seen;
    for (const auto& card : snapshot.cards) {
        // insert reports false from the second card of an id on, so three cards with one id give
        // two diagnostics. There is no continue here: the parent of a duplicate is still checked.
        if (!seen.insert(card.id).second)
            diagnostics.push_back(makeDiagnostic(card, error, "structure.duplicate_id", "Duplicate card id found."));
        if (!card.parentID)
            continue;
        const std::string parentText = card.parentID->uppercaseString();
        const auto parent = lookup.find(*card.parentID);
        if (parent == lookup.end()) {
            diagnostics.push_back(makeDiagnostic(card, error, "structure.parent_missing", "Parent card does not exist.",
                "Missing parent id: " + parentText + "."));
            continue;
        }
        if (cardType(parent->second->payload) != "folder") {
            diagnostics.push_back(makeDiagnostic(card, error, "structure.parent_not_folder", "Parent card exists but is not a folder.",
                "Parent id: " + parentText + "."));
        }
        if (!folderIDs.contains(*card.parentID)) {
            diagnostics.push_back(makeDiagnostic(card, error, "structure.parent_folder_invalid",
                "Parent folder is missing folder payload semantics.", "Parent id: " + parentText + "."));
        }
    }
    auto cycles = cycleDiagnostics(snapshot.cards);
    diagnostics.insert(diagnostics.end(), cycles.begin(), cycles.end());
    return diagnostics;
}

std::vector<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::cycleDiagnostics(const std::vector<CardRecord>& cards)
{
    const auto lookup = cardsByID(cards);
    std::vector<WorkspaceCompileDiagnostic> diagnostics;
    // Ids enter here only once their walk has ended, and a later walk stops on reaching one. That
    // keeps the work linear and keeps a second way into a cycle from reporting it again.
    std::unordered_set<Uuid> visited;
    for (const auto& card : cards) {
        if (visited.contains(card.id))
            continue;
        // Walk up the parent links until the walk meets itself, an earlier walk or the top.
        std::vector<Uuid> path;
        std::unordered_map<Uuid, size_t> positions;
        std::optional<Uuid> current = card.id;
        while (current) {
            const Uuid id = *current;
            // Everything from the first position of the repeated id on is the cycle; everything
            // before it only leads in. With parent links A to B, B to C and C to B, the path is A,
            // B, C and B repeats at position 1, so B and C are reported. A card that is its own
            // parent repeats at 0 and gives one diagnostic.
            if (auto repeated = positions.find(id); repeated != positions.end()) {
                for (size_t i = repeated->second; i < path.size(); ++i) {
                    if (auto onCycle = lookup.find(path[i]); onCycle != lookup.end()) {
                        diagnostics.push_back(makeDiagnostic(*onCycle->second, error, "structure.parent_cycle",
                            "Detected parent cycle in folder hierarchy."));
                    }
                }
                break;
            }
            if (visited.contains(id))
                break;
            positions.emplace(id, path.size());
            path.push_back(id);
            const auto entry = lookup.find(id);
            // A parent id with no card ends the walk quietly, since validateStructure reports it.
            // For a repeated id the walk follows the first card's parent.
            current = entry == lookup.end() ? std::nullopt : entry->second->parentID;
        }
        visited.insert(path.begin(), path.end());
    }
    return diagnostics;
}

std::vector<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::validateLayouts(const WorkspaceProjectSnapshot& snapshot)
{
    std::vector<WorkspaceCompileDiagnostic> diagnostics;
    for (const auto& card : snapshot.cards) {
        const auto& frame = card.frame;
        // Infinity passes the > 0 tests, so finiteness is asked separately; zero, negative and NaN
        // sizes fail. Both dimensions share one diagnostic.
        const bool hasValidSize = std::isfinite(frame.width) && std::isfinite(frame.height) && frame.width > 0 && frame.height > 0;
        if (!hasValidSize) {
            diagnostics.push_back(makeDiagnostic(card, error, "layout.invalid_size", "Card dimensions must be positive finite values."));
        }
        // Independent of the size test: a card with width 0 and a NaN x gets both diagnostics.
        // Negative coordinates are valid.
        if (!std::isfinite(frame.x) || !std::isfinite(frame.y))
            diagnostics.push_back(makeDiagnostic(card, error, "layout.invalid_position", "Card position must be finite."));
    }
    return diagnostics;
}

} // namespace tolvin
