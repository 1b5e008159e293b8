// The snap-constraint and group-stack checks.
#include "Agent/Workspace/Project/WorkspaceProjectChecks.hpp"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace tolvin {

namespace {

constexpr auto error = WorkspaceCompileSeverity::error;

std::unordered_set<Uuid> cardIDs(const std::vector<WorkspaceProjectSnapshot::CardRecord>& cards)
{
    std::unordered_set<Uuid> ids;
    ids.reserve(cards.size());
    for (const auto& card : cards)
        ids.insert(card.id);
    return ids;
}

bool isValidSide(std::string_view side)
{
    // The match is exact and lower-case, so "Left" or an empty side is invalid.
    return side == "left" || side == "right" || side == "top" || side == "bottom";
}

} // namespace

std::vector<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::validateConstraints(const WorkspaceProjectSnapshot& snapshot)
{
    // Anchors are looked up across the whole project, so one under another parent is accepted.
    const auto ids = cardIDs(snapshot.cards);
    std::vector<WorkspaceCompileDiagnostic> diagnostics;
    for (const auto& card : snapshot.cards) {
        if (!card.snapConstraints)
            continue;
        for (const auto& constraint : card.snapConstraints->all()) {
            // The else chain gives a constraint at most one diagnostic, the first in this order: a
            // missing anchor together with a NaN gap reports just the anchor.
            if (!ids.contains(constraint.anchorId)) {
                diagnostics.push_back(makeDiagnostic(card, error, "constraints.anchor_missing", "snapConstraints anchor id does not exist.",
                    "Missing anchor id: " + constraint.anchorId.uppercaseString() + "."));
            } else if (!isValidSide(constraint.side)) {
                diagnostics.push_back(makeDiagnostic(card, error, "constraints.side_invalid", "snapConstraints side is invalid."));
            } else if (!std::isfinite(constraint.gap) || !std::isfinite(constraint.crossOffset)) {
                diagnostics.push_back(makeDiagnostic(card, error, "constraints.value_invalid",
                    "snapConstraints offsets must be finite numbers."));
            }
        }
    }
    return diagnostics;
}

std::vector<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::validateGroups(const WorkspaceProjectSnapshot& snapshot)
{
    const auto ids = cardIDs(snapshot.cards);
    // Children of every parent at once, so many folders stay linear.
    std::unordered_map<Uuid, std::unordered_set<Uuid>> childrenByParent;
    for (const auto& card : snapshot.cards) {
        if (card.parentID)
            childrenByParent[*card.parentID].insert(card.id);
    }
    // A named empty set lets the conditional below yield a reference in both cases; a temporary in
    // its place would make it copy the set that was found.
    const std::unordered_set<Uuid> noChildren;

    std::vector<WorkspaceCompileDiagnostic> diagnostics;
    for (const auto& folder : snapshot.cards) {
        // Stacks on a card that is no folder are passed over without a diagnostic.
        if (folder.groupStacks.empty() || cardType(folder.payload) != "folder")
            continue;
        const auto found = childrenByParent.find(folder.id);
        const auto& children = found == childrenByParent.end() ? noChildren : found->second;
        for (const auto& stack : folder.groupStacks) {
            // The anchor only has to exist, it need not be a child of the folder, and a missing
            // one does not stop the check of the stack's ids.
            if (!ids.contains(stack.anchorId)) {
                diagnostics.push_back(makeDiagnostic(folder, error, "group.anchor_missing", "groupStacks anchor card is missing.",
                    "Missing anchor id: " + stack.anchorId.uppercaseString() + "."));
            }
            // Fresh for each stack, so an id listed in two stacks of one folder is no duplicate.
            std::unordered_set<Uuid> seen;
            for (const auto& id : stack.orderedIds) {
                if (!seen.insert(id).second) {
                    diagnostics.push_back(makeDiagnostic(folder, error, "group.ordered_id_duplicate", "groupStacks orderedIds contains duplicates."));
                }
                // Asked of repeated ids too. With B the only child, the ids B, B, X, X give a
                // duplicate for the second B, a mismatch for the first X, then a duplicate and a
                // mismatch for the second X: four diagnostics.
                if (!children.contains(id)) {
                    diagnostics.push_back(makeDiagnostic(folder, error, "group.child_mismatch",
                        "groupStacks references a card not owned by this folder.", "Card id: " + id.uppercaseString() + "."));
                }
            }
        }
    }
    return diagnostics;
}

} // namespace tolvin
