// The application's `generate_image`: runs the core image generator with the caller's
// input, puts every generated image on the open board as an image card through the live
// create_cards tool, and answers with both results in one object. Calls with the same
// operation key (the "idempotency_key", else one derived from the whole input) generate
// once per tool object: a later call gets the stored answer replayed, and a call arriving
// while the key runs joins that run and gets its answer, or its error, in the same form.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"

#include "Agent/AgentTool.hpp"

#include <memory>

namespace tolvin::desktop {

class WorkspaceCreateCardTool;

class WorkspaceGenerateImageTool final : public LiveAgentTool {
public:
    // `imageTool` is the core generator; `createCardTool` the board's create_cards tool.
    WorkspaceGenerateImageTool(AgentToolSpec spec, std::shared_ptr<AgentTool> imageTool, std::shared_ptr<WorkspaceCreateCardTool> createCardTool);
    // The contract made from the generator's own.
    WorkspaceGenerateImageTool(std::shared_ptr<AgentTool> imageTool, std::shared_ptr<WorkspaceCreateCardTool> createCardTool);
    ~WorkspaceGenerateImageTool() override;

    const AgentToolSpec& spec() const override { return m_spec; }
    // Throws AgentError::invalidPlan for input that is no object and wrapper fields of the
    // wrong type, the placement's decoding error, and whatever the generator or
    // create_cards throw; every other failure is an error response. The work runs as a
    // task of its own: a caller that stops waiting leaves it to finish and be stored.
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    class ReplayStore;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<AgentTool> m_imageTool;
    std::shared_ptr<WorkspaceCreateCardTool> m_createCardTool;
    std::shared_ptr<ReplayStore> m_replayStore;
};

} // namespace tolvin::desktop
