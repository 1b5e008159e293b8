// New projects (with the checks of their folder) and importing files onto the board.
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Model/Services/Analytics.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view newProjectFailed = "New Project failed.";

Alert refusal(std::string message, std::string informativeText)
{
    return Alert { .style = Alert::Style::warning, .messageText = std::move(message), .informativeText = std::move(informativeText), .buttons = { "OK" } };
}

} // namespace

// Runs the questions in order: unsaved changes first, then the destination. Declining either one
// ends the flow before anything is created.
Task<void> ProjectController::newProject()
{
    // Taken before the first wait. The controller can be destroyed while a dialog is open, so each
    // wait here is followed by a check of this pointer before a member is used again.
    const std::weak_ptr<ProjectController*> self = m_self;
    if (!m_modalRunner)
        co_return;
    const bool goOn = co_await confirmSaveIfNeeded();
    if (!goOn || !isAlive(self))
        co_return;
    const std::optional<fs::path> directory = suggestedNewProjectDirectoryURL();
    SavePanel panel { .title = "New Project",
        .message = "Choose where to create the project folder.",
        .prompt = "Create",
        .nameFieldLabel = "Folder:",
        .proposedName = "New Project",
        .directory = directory };
    const std::optional<SavePanelAnswer> answer = co_await m_modalRunner->chooseSaveDestination(panel);
    if (!answer || !isAlive(self))
        co_return;
    createProject(answer->url);
}

// True means the caller may leave the current project. With nothing unsaved that holds at once;
// with unsaved changes and no way to ask, the answer is false, so the changes are not dropped
// silently.
Task<bool> ProjectController::confirmSaveIfNeeded()
{
    const std::weak_ptr<ProjectController*> self = m_self;
    if (!m_viewModel->hasUnsavedChanges())
        co_return true;
    if (!m_modalRunner)
        co_return false;
    Alert alert { .style = Alert::Style::warning,
        .messageText = "Do you want to save the changes you made to this project?",
        .informativeText = "Your changes will be lost if you don't save them.",
        .buttons = { "Save", "Don't Save", "Cancel" } };
    const ModalResponse response = co_await m_modalRunner->run(alert);
    if (!isAlive(self))
        co_return false;
    // The responses follow the order of the buttons above, so reordering those changes the meaning
    // here. Save passes on its own result, and a failed save therefore stops the caller too.
    if (response == ModalResponse::firstButton()) {
        const bool saved = co_await save();
        co_return saved;
    }
    // Only "Don't Save" gives true. Cancel and any other response count as a no.
    co_return response == ModalResponse::secondButton();
}

// Proposes the folder that holds the current project, so new projects land next to it. If that
// folder matches the default projects root, the documents directory is proposed instead, or
// nothing when no provider for it is set.
std::optional<fs::path> ProjectController::suggestedNewProjectDirectoryURL() const
{
    const std::string root = FileSystem::standardized(defaultProjectsRootURL()).string();
    const fs::path parent = FileSystem::standardized(normalizedProjectURL(m_viewModel->projectURL()).parent_path());
    if (parent.string().starts_with(root)) {
        if (m_documentsDirectory)
            return m_documentsDirectory();
        return std::nullopt;
    }
    return parent;
}

// Returns the alert that explains why the folder cannot be used, or nothing if it can. It shows
// nothing and changes nothing on disk, so it can be called just to test a path.
std::optional<Alert> ProjectController::newProjectTargetRefusal(const fs::path& url)
{
    const fs::path target = normalizedProjectURL(url);
    std::string extension = target.extension().string();
    // Compared in lowercase, so "Plan.TOLV" is refused just like "Plan.tolv".
    if (unicode::lowercased(extension) == ".tolv")
        return refusal("Choose a folder name without .tolv.", "New projects are normal folders and no longer use .tolv project folders.");
    std::error_code error;
    if (!fs::is_directory(target.parent_path(), error))
        return refusal("Choose a valid location.", "The parent folder does not exist.");
    // Does not follow a symbolic link, so a link whose target is gone still counts as existing.
    // The next check does follow it: a link to a folder goes on to the content check, a dangling
    // one is refused.
    const fs::file_status status = fs::symlink_status(target, error);
    if (!fs::exists(status))
        return std::nullopt;
    if (!fs::is_directory(fs::status(target, error)))
        return refusal("Choose a different name.", "A file already exists at that location.");
    // The error code overload turns an unreadable folder into a refusal with the system's message
    // rather than an exception.
    fs::directory_iterator entries(target, error);
    if (error)
        return refusal("Could not inspect that folder.", error.message());
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        // These two are bookkeeping files of macOS and do not make a folder count as used. A
        // folder with only .DS_Store passes; one that also holds notes.txt is refused.
        if (name != ".DS_Store" && name != ".localized")
            return refusal("Choose an empty folder or a new folder name.",
                "New Project will not write Tolvin metadata into a folder that already has files.");
    }
    return std::nullopt;
}

bool ProjectController::validateNewProjectTarget(const fs::path& url)
{
    if (auto refused = newProjectTargetRefusal(url)) {
        present(std::move(*refused));
        return false;
    }
    return true;
}

// Checks the target, writes an empty project into it, and only then opens it as the current one.
// Each failure shows its own alert before returning false, so callers need not add one.
bool ProjectController::createProject(const fs::path& url)
{
    const fs::path target = normalizedProjectURL(url);
    if (!validateNewProjectTarget(target))
        return false;
    ProjectDocument document = ProjectDocument::empty(m_now());
    document.uiState = ProjectUIState {};
    document.uiState.backgroundStyle = "Dots";
    bool written = false;
    // An exception and a false result from the save lead to the same alert. The store lives only
    // inside this block, so it is gone before the project is opened below.
    try {
        FileSystem::createDirectories(target);
        ProjectStore store(target, ProjectStore::Services { .notificationCenter = &m_notificationCenter });
        written = store.save(document);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        presentAlert(std::string(newProjectFailed), "Could not create the project at the selected location.");
        return false;
    }
    // The new folder is left in place when opening fails, as the alert text says.
    if (!open(Url::fromFilePath(target))) {
        presentAlert(std::string(newProjectFailed), "The project folder was created, but Tolvin could not open it.");
        return false;
    }
    saveProject(target, true, false);
    Analytics::capture("project_created", { { "template", std::string("chosen_folder") } });
    return true;
}

Task<std::vector<Uuid>> ProjectController::importFilesViaOpenPanel(std::optional<Point> near)
{
    const std::weak_ptr<ProjectController*> self = m_self;
    if (!m_modalRunner)
        co_return std::vector<Uuid> {};
    OpenFilesPanel panel { .title = "Import Files", .prompt = "Import", .allowsMultipleSelection = true };
    // Cancelling arrives as an empty list and so gives an empty result, as does a controller that
    // went away while the panel was open.
    const std::vector<fs::path> files = co_await m_modalRunner->chooseFiles(panel);
    if (files.empty() || !isAlive(self))
        co_return std::vector<Uuid> {};
    co_return importFilesIntoCurrentProject(files, near);
}

// Returns the ids of the created cards in the order of the files. A file that yields no card is
// skipped, so three files of which the second fails give two ids, and positions need not match the
// input.
std::vector<Uuid> ProjectController::importFilesIntoCurrentProject(const std::vector<fs::path>& urls, std::optional<Point> near)
{
    if (urls.empty())
        return {};
    // Worked out once, so all files of one import share the same anchor even if the viewport would
    // move meanwhile.
    const Point anchor = near ? *near : m_viewModel->currentViewportCenter();
    std::vector<Uuid> created;
    for (size_t index = 0; index < urls.size(); ++index) {
        if (const auto id = m_viewModel->ingestLocalFileURL(urls[index], anchor, index == 0, false))
            created.push_back(*id);
    }
    return created;
}

} // namespace tolvin::desktop
