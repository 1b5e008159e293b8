/*
 * Forwards the tour's requests to the project controller, adding no state or checks of its own.
 */
#include "Model/Onboarding/OnboardingProjectControlling.hpp"

#include "Model/Services/ProjectController/ProjectController.hpp"

namespace tolvin::desktop {

CanvasViewModel* ProjectControllerOnboardingAccess::viewModel()
{
    // The address of the controller's own board object, so this implementation never returns null.
    return &m_controller.viewModel();
}

std::optional<std::filesystem::path> ProjectControllerOnboardingAccess::ensureOnboardingProject(const std::optional<std::string>& preferredPath)
{
    return m_controller.ensureOnboardingProject(preferredPath);
}

std::optional<std::filesystem::path> ProjectControllerOnboardingAccess::restartOnboardingProject(const std::optional<std::string>& preferredPath)
{
    return m_controller.restartOnboardingProject(preferredPath);
}

// Uses m_controller inside a coroutine, so the controller must live until the task ends.
Task<std::vector<Uuid>> ProjectControllerOnboardingAccess::importFilesViaOpenPanel(std::optional<Point> near)
{
    auto ids = co_await m_controller.importFilesViaOpenPanel(near);
    co_return ids;
}

} // namespace tolvin::desktop
