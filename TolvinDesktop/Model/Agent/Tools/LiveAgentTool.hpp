// A tool an outside agent runs against the open board: one object per request, run once
// on the main loop, where the board lives. It holds the board weakly and takes it again
// in every step, so a board closed meanwhile is noticed rather than used.
#pragma once

#include "Model/Kit/Task.hpp"

#include "Agent/AgentToolContext.hpp"
#include "Agent/AgentToolSpec.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <memory>

namespace tolvin::desktop {

class CanvasViewModel;

class LiveAgentTool {
public:
    virtual ~LiveAgentTool() = default;

    virtual const AgentToolSpec& spec() const = 0;
    // The tool's result; invalid input throws AgentError::invalidPlan (or the decoder's
    // DecodingError), failures of single items are inside the result. The tool object
    // must outlive the task.
    virtual Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) = 0;
};

// The board as a tool holds it: weakly.
class CanvasViewModelReference {
public:
    explicit CanvasViewModelReference(CanvasViewModel& model);
    // Null once the model is gone.
    CanvasViewModel* get() const;

private:
    std::weak_ptr<CanvasViewModel*> m_model;
};

} // namespace tolvin::desktop
