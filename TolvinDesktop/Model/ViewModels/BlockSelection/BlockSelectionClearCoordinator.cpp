/*
 * Passes one press's suppression through a shared flag that asking resets, so repeated
 * suppressions before one question count once.
 */
#include "Model/ViewModels/BlockSelection/BlockSelectionClearCoordinator.hpp"

#include <utility>

namespace tolvin::desktop {

void BlockSelectionClearCoordinator::suppressOnce()
{
    s_suppressNext = true;
}

bool BlockSelectionClearCoordinator::shouldClearNow()
{
    return !std::exchange(s_suppressNext, false);
}

} // namespace tolvin::desktop
