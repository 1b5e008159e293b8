// How the tour reaches the project: the open board, its own onboarding board folders and
// the import panel. The application's project controller is the one implementation
// (ProjectControllerOnboardingAccess); tests give a fake.
#pragma once

#include "Model/Kit/Task.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;
class ProjectController;

class OnboardingProjectControlling {
public:
    virtual ~OnboardingProjectControlling() = default;

    // The current board; null when there is none.
    virtual CanvasViewModel* viewModel() = 0;
    // Opens the onboarding board (the path when it is not blank, else the default
    // onboarding folder), writing an empty board there when it holds none.
    virtual std::optional<std::filesystem::path> ensureOnboardingProject(const std::optional<std::string>& preferredPath) = 0;
    // Opens a fresh onboarding board at the next free place beside it.
    virtual std::optional<std::filesystem::path> restartOnboardingProject(const std::optional<std::string>& preferredPath) = 0;
    // The ids of the cards imported from the files the user picked; empty when cancelled.
    virtual Task<std::vector<Uuid>> importFilesViaOpenPanel(std::optional<Point> near) = 0;
};

// The application's project controller seen by the tour.
class ProjectControllerOnboardingAccess final : public OnboardingProjectControlling {
public:
    explicit ProjectControllerOnboardingAccess(ProjectController& controller) : m_controller(controller) { }

    CanvasViewModel* viewModel() override;
    std::optional<std::filesystem::path> ensureOnboardingProject(const std::optional<std::string>& preferredPath) override;
    std::optional<std::filesystem::path> restartOnboardingProject(const std::optional<std::string>& preferredPath) override;
    Task<std::vector<Uuid>> importFilesViaOpenPanel(std::optional<Point> near) override;

private:
    ProjectController& m_controller;
};

} // namespace tolvin::desktop
