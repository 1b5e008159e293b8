/*
 * Turns a weak handle into a plain board pointer for one step; holding that pointer does not keep
 * the board alive.
 */
#include "Model/Agent/Tools/LiveAgentTool.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

CanvasViewModelReference::CanvasViewModelReference(CanvasViewModel& model)
    : m_model(model.weakReference())
{
}

CanvasViewModel* CanvasViewModelReference::get() const
{
    const auto model = m_model.lock();
    return model ? *model : nullptr;
}

} // namespace tolvin::desktop
