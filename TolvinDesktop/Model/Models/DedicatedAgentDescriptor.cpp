/*
 * Chooses the text shown for an agent; trimming serves only the blank test, so a name of mere
 * spaces gives the handle.
 */
#include "Model/Models/DedicatedAgentDescriptor.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::string DedicatedAgentDescriptor::title() const
{
    if (displayName && !unicode::trimmingWhitespace(*displayName).empty())
        return *displayName;
    return handle;
}

} // namespace tolvin::desktop
