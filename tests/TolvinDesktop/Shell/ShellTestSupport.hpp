// What the shell's tests share: a scratch home for settings and boards, copies of the
// sample board and folders without one.
#pragma once

#include "Model/Services/ProjectController/ProjectController.hpp"
#include "Model/Shell/WelcomeDefaults.hpp"
#include "Model/ViewModels/AgentSetup/AgentSetupGateController.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/UserDefaults.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace tolvin::desktop::testing {

class ShellScratch {
public:
    ShellScratch()
        : m_root("tolvin-shell")
        , m_defaults(std::make_unique<UserDefaults>(m_root.path() / "config" / "settings.json"))
    {
        // The welcome sample would fetch its preview from the internet.
        m_defaults->set(WelcomeDefaults::deliveredKey, AnyCodableValue(true));
        // The agent set-up gate would stand over the window and check the real agents.
        m_defaults->set(AgentSetupGateController::acknowledgedKey, AnyCodableValue(true));
    }

    const std::filesystem::path& root() const { return m_root.path(); }
    UserDefaults& defaults() { return *m_defaults; }
    std::filesystem::path settingsFile() const { return m_root.path() / "config" / "settings.json"; }
    std::filesystem::path welcomeFolder() const { return m_root.path() / "data" / "Welcome to Tolvin"; }

    // A copy of the sample board under `name`.
    std::filesystem::path board(const std::string& name) const
    {
        const auto folder = m_root.path() / "boards" / name;
        std::filesystem::create_directories(folder.parent_path());
        std::filesystem::copy(TOLVIN_EXAMPLES_DIR "/welcome", folder, std::filesystem::copy_options::recursive);
        return folder;
    }

    // A folder with a file in it but no board.
    std::filesystem::path plainFolder(const std::string& name) const
    {
        const auto folder = m_root.path() / "plain" / name;
        std::filesystem::create_directories(folder);
        FileSystem::writeFileAtomically(folder / "notes.txt", "not a board");
        return folder;
    }

    // The welcome board stand-in: a folder under the scratch data folder.
    std::function<std::filesystem::path()> welcomeSelection() const
    {
        return [folder = welcomeFolder()] {
            std::filesystem::create_directories(folder);
            return folder;
        };
    }

private:
    TemporaryDirectory m_root;
    std::unique_ptr<UserDefaults> m_defaults;
};

inline std::string boardFileText(const std::filesystem::path& folder)
{
    return FileSystem::readFile(folder / ".tolvin" / "workspace.json");
}

} // namespace tolvin::desktop::testing
