// The live "delete_cards" tool: removes cards from the open board as one undo step, then
// checks against the mutation checkpoint that they are gone from the project on disk.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"

#include "Platform/Uuid.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

class WorkspaceDeleteCardsTool final : public LiveAgentTool {
public:
    struct Request {
        std::vector<std::string> cardIds;

        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& json);
    };

    // One per requested id, in request order.
    struct DeleteResult {
        // The requested text, unchanged.
        std::string cardId;
        // "ok" or "error".
        std::string status;
        std::string message;

        bool operator==(const DeleteResult&) const = default;
        AnyCodableValue toJSON() const;
        static DeleteResult fromJSON(const AnyCodableValue& json);
    };

    struct Response {
        std::vector<DeleteResult> results;
        AgentMutationSummary mutation;
        AgentMutationOutcome mutationOutcome;
        WorkspaceMutationCheckpointReporter::PersistenceVerification persistence;
        WorkspaceProjectMutationCheckpointRefEnvelope projectCheckpointRef;

        AnyCodableValue toJSON() const;
        static Response fromJSON(const AnyCodableValue& json);
    };

    // `allowedCardIds`, when given, are the only cards that may be deleted.
    WorkspaceDeleteCardsTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds = std::nullopt);

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    // The whole run; it never waits, so the task above only wraps it.
    Response execute(const AnyCodableValue& input);

private:
    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
    std::optional<std::set<Uuid>> m_allowedCardIds;
};

} // namespace tolvin::desktop
