// The live "group_cards" tool: groups cards of the open board into a new group, adds cards
// to a group, changes a group's layout or sorts it, optionally switching its display mode,
// and answers with the group as it stands afterwards.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/FolderCardContent.hpp"

#include "Platform/Uuid.hpp"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

class WorkspaceGroupCardsTool final : public LiveAgentTool {
public:
    struct Request {
        enum class Operation { createGroup, addToGroup, setLayout, sort };

        Operation operation = Operation::createGroup;
        // The text fields stay as sent: the tool trims and reads them.
        std::optional<std::vector<std::string>> cardIds {};
        std::optional<std::string> groupId {};
        std::optional<std::string> title {};
        std::optional<std::string> layout {};
        std::optional<std::string> displayMode {};
        std::optional<int64_t> gridColumns {};
        std::optional<std::string> sortBy {};

        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& json);
    };

    struct Response {
        std::string status = "ok";
        std::string operation;
        std::string groupId;
        std::string layout;
        std::string displayMode;
        std::optional<int64_t> gridColumnCount {};
        std::vector<std::string> orderedChildIds;
        int64_t childCount = 0;
        std::string message;
        AgentMutationSummary mutation;
        AgentMutationOutcome mutationOutcome;
        WorkspaceProjectMutationCheckpointRefEnvelope projectCheckpointRef;

        AnyCodableValue toJSON() const;
        static Response fromJSON(const AnyCodableValue& json);
    };

    // `allowedCardIds`, when given, are the only cards and groups a request may name.
    WorkspaceGroupCardsTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds = std::nullopt);

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    // The whole run; it never waits, so the task above only wraps it.
    Response execute(const AnyCodableValue& input);

    // The group's members as the answer lists them: a grid's stored order, a row's or
    // column's stacks, a freeform group's members by position; members not listed follow
    // by id text.
    static std::vector<Uuid> orderedChildIds(const CanvasCard& group, const CanvasCardList& cards);

private:
    struct ExecutionResult {
        Uuid groupId {};
        FolderLayout layout = FolderLayout::freeform;
        GroupDisplayMode displayMode = GroupDisplayMode::allCards;
        std::optional<int64_t> gridColumnCount {};
        std::vector<Uuid> orderedChildIds;
        std::vector<Uuid> changedCardIds;
        std::string message;
    };

    ExecutionResult perform(CanvasViewModel& model, const Request& request) const;
    ExecutionResult createGroup(CanvasViewModel& model, const Request& request) const;
    ExecutionResult addToGroup(CanvasViewModel& model, const Request& request) const;
    ExecutionResult setLayout(CanvasViewModel& model, const Request& request) const;
    ExecutionResult sort(CanvasViewModel& model, const Request& request) const;
    void validateAllowedScope(const std::vector<Uuid>& ids) const;
    static ExecutionResult makeExecutionResult(const CanvasViewModel& model, const Uuid& groupId, std::string message,
        std::optional<std::vector<Uuid>> changedCardIds = std::nullopt);

    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
    std::optional<std::set<Uuid>> m_allowedCardIds;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::WorkspaceGroupCardsTool::Request::Operation> {
    using Operation = tolvin::desktop::WorkspaceGroupCardsTool::Request::Operation;
    static constexpr std::string_view name = "Operation";
    static constexpr std::array values {
        std::pair { Operation::createGroup, std::string_view("create_group") },
        std::pair { Operation::addToGroup, std::string_view("add_to_group") },
        std::pair { Operation::setLayout, std::string_view("set_layout") },
        std::pair { Operation::sort, std::string_view("sort") },
    };
};
