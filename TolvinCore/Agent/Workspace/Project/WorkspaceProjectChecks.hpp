// The checks a compile runs over a loaded snapshot, each turning findings into coded
// diagnostics: structure (ids, parents, cycles), layout (frame sizes and positions),
// snap constraints, group stacks, and quality warnings. A check never fails, never skips a
// card and never stops on duplicate ids; a card that the application manages itself only
// changes the owner of its diagnostics. Each lookup by id holds the first card of an id.
#pragma once

#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshot.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

struct WorkspaceProjectChecks {
    WorkspaceProjectChecks() = delete;

    using CardRecord = WorkspaceProjectSnapshot::CardRecord;

    // Every check in compile order: structure, layout, constraints, groups, warnings.
    static std::vector<WorkspaceCompileDiagnostic> all(const WorkspaceProjectSnapshot& snapshot);

    // Duplicate ids and parents that are missing or no folder, card by card, then the
    // cycle diagnostics.
    static std::vector<WorkspaceCompileDiagnostic> validateStructure(const WorkspaceProjectSnapshot& snapshot);
    // One "structure.parent_cycle" per card on a cycle of parent links, each cycle once;
    // cards that only lead into a cycle are not reported. Linear in the number of cards.
    static std::vector<WorkspaceCompileDiagnostic> cycleDiagnostics(const std::vector<CardRecord>& cards);
    // Sizes that are not positive and finite, then positions that are not finite.
    static std::vector<WorkspaceCompileDiagnostic> validateLayouts(const WorkspaceProjectSnapshot& snapshot);
    // Per card and side (left, right, top, bottom), the first failing test of: anchor
    // exists, side is valid, gap and cross offset are finite.
    static std::vector<WorkspaceCompileDiagnostic> validateConstraints(const WorkspaceProjectSnapshot& snapshot);
    // Per folder card with stacks: missing anchors, ids listed twice in a stack and ids
    // that are no child of the folder, all reported on the folder.
    static std::vector<WorkspaceCompileDiagnostic> validateGroups(const WorkspaceProjectSnapshot& snapshot);
    // Ragged tables and malformed link or image addresses per card, then folder records
    // whose directory names no folder card. Severity warning throughout.
    static std::vector<WorkspaceCompileDiagnostic> validateWarnings(const WorkspaceProjectSnapshot& snapshot);
    static std::optional<WorkspaceCompileDiagnostic> tableShapeWarning(const CardRecord& card);
    static std::optional<WorkspaceCompileDiagnostic> malformedURLWarning(const CardRecord& card);

    // The first key the payload object has of "link", "image", "chat", "richText" (as
    // "rich_text"), "html", "folder" and "table", whatever it holds; else "unknown".
    static std::string cardType(const AnyCodableValue& payload);
    // A chat card (its "chat" an object) hidden by "chat"."isInvisible", or, when that
    // key holds no boolean, by the payload's own "isInvisible".
    static bool isRuntimeManaged(const CardRecord& card);
    // runtime + reportOnly for a runtime-managed card, else user + fixable.
    static std::pair<WorkspaceCompileDiagnosticOwner, WorkspaceCompileDiagnosticActionability> diagnosticOwnership(const CardRecord& card);
    // Path, card id, owner and actionability from the card.
    static WorkspaceCompileDiagnostic makeDiagnostic(const CardRecord& card, WorkspaceCompileSeverity severity, std::string code,
        std::string message, std::optional<std::string> hint = std::nullopt);
};

} // namespace tolvin
