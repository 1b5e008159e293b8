/*
 * Both queries ask the same callback each time they run, so they answer alike and follow the
 * application's current windows.
 */
#include "Model/Services/ScreenRecording/ScreenCaptureAccess.hpp"

namespace tolvin::desktop {

Task<std::optional<std::vector<ShareableWindow>>> GrantedScreenCaptureAccess::currentProcessWindows()
{
    co_return std::optional<std::vector<ShareableWindow>>(m_windowIDs());
}

Task<std::vector<ShareableWindow>> GrantedScreenCaptureAccess::allShareableWindows()
{
    co_return m_windowIDs();
}

} // namespace tolvin::desktop
