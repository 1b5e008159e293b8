// The board variant of `list_card_metadata`: lightweight metadata per card (ownership,
// deep link, types, title, parent, the toolkit's metadata record) with the health of the
// board load, without any card content.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContext.hpp"
#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin {

// Works on the cards and load diagnostics of one board load; the selection scope needs
// the live canvas and is refused. Read-only after construction, so calls may run in
// parallel.
class BoardListCardMetadataTool final : public AgentTool {
public:
    // The project folder, when given, is kept absolute and without "." and ".." segments;
    // it is only used for deep links.
    BoardListCardMetadataTool(std::vector<WorkspaceCard> cards, std::vector<WorkspaceCompileDiagnostic> loadDiagnostics,
        std::optional<std::filesystem::path> projectURL);
    BoardListCardMetadataTool(std::shared_ptr<const WorkspaceBoardCards> cards, std::vector<WorkspaceCompileDiagnostic> loadDiagnostics,
        std::optional<std::filesystem::path> projectURL);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws AgentError::invalidPlan for the selection scope, the decoder's error for bad
    // input; ids that match nothing are listed in "not_found".
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceBoardCards> m_cards;
    WorkspaceCardContext m_context;
    std::vector<WorkspaceCompileDiagnostic> m_loadDiagnostics;
    std::optional<std::filesystem::path> m_projectURL;
};

} // namespace tolvin
