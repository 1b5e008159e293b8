// The welcome board (seeded from the application's resources, else a one-card board) and
// the onboarding boards.
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Model/Services/ProjectController/ProjectResourceRemapping.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/SafeFs.hpp"

#include <gio/gio.h>

#include <ctime>
#include <mutex>
#include <system_error>

// Declared with C linkage so that the name matches the C function that registers the welcome
// resources with GIO. It must run before any lookup.
extern "C" void tolvin_desktop_welcome_register_resource(void);

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Uses the same category as the logger for saving, so entries from both appear under one name.
const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ProjectController" };
    return log;
}

// Registers the resources on the first call, exactly once even with several threads, then looks
// the path up. A path that is not found gives none.
std::optional<std::string> bundledResource(const char* path)
{
    static std::once_flag once;
    std::call_once(once, [] { tolvin_desktop_welcome_register_resource(); });
    GBytes* bytes = g_resources_lookup_data(path, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!bytes)
        return std::nullopt;
    gsize size = 0;
    // GLib may return a null pointer for empty data; the size is then 0 and the result is an empty
    // string. The length is passed explicitly, so zero bytes inside an image are kept.
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string text(data ? data : "", size);
    // The lookup handed over a reference, released here once the bytes have been copied into the
    // string.
    g_bytes_unref(bytes);
    return text;
}

constexpr std::string_view welcomeMarkdown = "# Welcome to Tolvin\n\nThis board is a normal folder.\n\n"
                                             "- Real files live next to you on disk.\n"
                                             "- Drag files from the Files sidebar onto the canvas to place them.\n"
                                             "- Layout and board state live in `.tolvin/workspace.json`.";

} // namespace

fs::path ProjectController::welcomeProjectURL() const
{
    return defaultProjectsRootURL() / "Welcome to Tolvin";
}

// Does nothing when a board is already there. Otherwise it creates the projects root, makes sure
// that nothing but a folder stands at the path, and tries the bundled board before the one-card
// board. Failures are only logged, so callers must look at the disk to learn the outcome.
void ProjectController::seedWelcomeProjectIfNeeded()
{
    const fs::path url = welcomeProjectURL();
    if (projectStorageExists(url))
        return;
    try {
        FileSystem::createDirectories(defaultProjectsRootURL());
    } catch (const std::exception& failure) {
        logger().error("welcome_seed_failed", { { "message", std::string("Failed to seed welcome project: ") + failure.what() } });
        return;
    }
    // A file of the user's where the folder belongs stays; there is no board then.
    std::error_code error;
    // symlink_status does not follow links, so a link at this path, even one to a folder, counts
    // as something other than a folder and stops the seeding.
    if (fs::exists(fs::symlink_status(url, error)) && !fs::is_directory(fs::symlink_status(url, error))) {
        logger().error("welcome_seed_failed", { { "message", "Failed to seed welcome project: " + url.string() + " is not a folder" } });
        return;
    }
    if (!seedBundledWelcomeProject(url))
        seedFallbackWelcomeProject(url);
}

// A resource callback, when set, replaces the lookup in the bundle. A missing board gives false,
// which makes the caller write the one-card board; a missing logo is no failure.
bool ProjectController::seedBundledWelcomeProject(const fs::path& destination) const
{
    const auto board = m_welcomeWorkspaceResource ? m_welcomeWorkspaceResource() : bundledResource("/com/tolvin/desktop/welcome/welcome-workspace.json");
    if (!board)
        return false;
    const auto logo = m_welcomeLogoResource ? m_welcomeLogoResource() : bundledResource("/com/tolvin/desktop/welcome/welcome-logo.png");
    try {
        FileSystem::createDirectories(destination / ".tolvin");
        // The authored file URLs are rewritten to this destination before the write, so the board
        // on disk refers to files in its own folder.
        FileSystem::writeFileAtomically(destination / ProjectStore::boardFilePath, rewriteBundledWelcomeWorkspace(*board, destination));
        if (logo) {
            // A logo.png already there is the user's and stays.
            std::error_code error;
            // Links are not followed here, so even a dangling link named logo.png counts as taken.
            if (!fs::exists(fs::symlink_status(destination / "logo.png", error)))
                SafeFs::createExclusive(destination / "logo.png", *logo);
        }
        return true;
    } catch (const std::exception& failure) {
        logger().error("welcome_seed_failed", { { "message", std::string("Bundled welcome seed failed: ") + failure.what() } });
        return false;
    }
}

// Replaces the authoring prefix in the board's strings with the destination's file URL. Data that
// cannot be parsed is returned unchanged.
std::string ProjectController::rewriteBundledWelcomeWorkspace(const std::string& data, const fs::path& destination)
{
    std::string prefix = Url::fromFilePath(destination).string();
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    try {
        const AnyCodableValue tree = AnyCodableValue::parse(data);
        return ProjectResourceRemapping::recursivelyReplacePrefix(tree, std::string(welcomeAuthoringPrefix), prefix).serialized();
    } catch (const std::exception&) {
        return data;
    }
}

// Builds a document with one node and one layout, tied together by the node's id, and writes it
// through a temporary store. A save that returns false and one that throws end in the same log
// entry.
void ProjectController::seedFallbackWelcomeProject(const fs::path& destination) const
{
    // One reading of the clock serves the document and its card, so their times agree.
    const Date now = m_now();
    ProjectDocument document = ProjectDocument::empty(now);
    document.uiState = ProjectUIState {};
    document.uiState.backgroundStyle = "Dots";
    RichTextCardContent content;
    content.markdown = std::string(welcomeMarkdown);
    content.backgroundColor = CodableColor { 1, 1, 1, 1 };
    content.fontScale = 1.0;
    ProjectNode node;
    node.id = Uuid::random();
    node.title = "Welcome";
    node.shadowEnabled = true;
    node.payload = CardPayload(std::move(content));
    node.createdAt = now;
    // Centred where a board without a saved camera opens, so that the card is in view.
    constexpr double width = 420;
    constexpr double height = 260;
    // Half the size is taken off the centre: the card's corner lies 210 to the left and 130 above
    // it, which puts the card's middle on the centre.
    const Point origin { CanvasViewModel::canvasCenter.x - width / 2, CanvasViewModel::canvasCenter.y - height / 2 };
    // The layout reads the node's id, so it is added before the node is moved into the document.
    document.layouts.push_back(CardLayout(node.id, origin, 1, width, height));
    document.nodes.push_back(std::move(node));
    bool written = false;
    try {
        FileSystem::createDirectories(destination);
        ProjectStore store(destination);
        written = store.save(document);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written)
        logger().error("welcome_seed_failed", { { "message", "Failed to seed fallback welcome project at " + destination.string() } });
}

// Seeding returns no result, so the path is checked on disk before it is listed. An entry with
// exactly the same path string is left as it is.
void ProjectController::installWelcomeProjectIntoRecentsIfMissing()
{
    seedWelcomeProjectIfNeeded();
    const fs::path url = welcomeProjectURL();
    std::error_code error;
    if (!fs::exists(url, error))
        return;
    for (const auto& item : recentProjects.get()) {
        if (item.path == url.string())
            return;
    }
    addRecentProject(url);
}

// A preferred path counts only if something is left after trimming: " /tmp/a " gives "/tmp/a",
// while a blank string gives the default folder.
fs::path ProjectController::resolvedOnboardingProjectURL(const std::optional<std::string>& preferredPath) const
{
    if (preferredPath) {
        if (std::string path = unicode::trimmingWhitespace(*preferredPath); !path.empty())
            return fs::path(path);
    }
    return defaultProjectsRootURL() / "Tolvin Workspace";
}

// Finds a name beside the usual onboarding folder that is not in use, made from the folder's name
// and the local time. The folder itself is not created here.
fs::path ProjectController::nextRestartOnboardingProjectURL(const std::optional<std::string>& preferredPath) const
{
    const fs::path base = normalizedProjectURL(resolvedOnboardingProjectURL(preferredPath));
    const fs::path parent = base.parent_path();
    const std::string name = base.filename().string();
    std::error_code error;
    fs::create_directories(parent, error);
    const std::time_t time = std::chrono::system_clock::to_time_t(m_now());
    std::tm local {};
    // localtime_r fills the caller's structure instead of one shared by the whole process.
    localtime_r(&time, &local);
    // The stamp takes 15 characters, eight for the day, a hyphen and six for the time, so it fits
    // with its final zero.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The first try has no number, and later ones end in " 1", " 2" and so on, so two restarts
    // within one second get different folders. Dangling links count as taken too.
    for (int n = 0;; ++n) {
        const fs::path candidate = parent / (name + " " + stamp + (n > 0 ? " " + std::to_string(n) : std::string()));
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

// Passes false, so a board already in the folder is opened with its contents kept.
fs::path ProjectController::ensureOnboardingProject(const std::optional<std::string>& preferredPath)
{
    return openOnboardingProject(normalizedProjectURL(resolvedOnboardingProjectURL(preferredPath)), false);
}

// Passes true, which writes an empty board without looking for an existing one. That relies on the
// path being a new, unused name.
fs::path ProjectController::restartOnboardingProject(const std::optional<std::string>& preferredPath)
{
    return openOnboardingProject(normalizedProjectURL(nextRestartOnboardingProjectURL(preferredPath)), true);
}

// Leaves the current board and opens the one at `url`, writing an empty board first when asked to
// or when none is there. The path returned is the one requested, even if the switch was refused,
// so it does not prove that the board was opened.
fs::path ProjectController::openOnboardingProject(const fs::path& url, bool alwaysWriteEmptyBoard)
{
    // The board being left is written first, as opening another board does; when it
    // cannot be, it stays open rather than being emptied.
    if (!m_viewModel->flushPendingProjectSaveBeforeSwitch()) {
        logger().error("onboarding_switch_refused", { { "message", "Unsaved changes could not be written; staying on " + m_viewModel->projectURL().string() } });
        return url;
    }
    // Saves queued for the old board must end before the view model is given the new URL and
    // emptied.
    m_viewModel->waitForQueuedProjectSaves();
    beginAccessing(url);
    if (alwaysWriteEmptyBoard || !projectStorageExists(url)) {
        try {
            FileSystem::createDirectories(url);
        } catch (const std::exception& failure) {
            logger().error("onboarding_folder_failed", { { "path", url.string() }, { "error", failure.what() } });
        }
        // The URL changes before the reset, so the board is emptied under its new folder and not
        // while still tied to the old one.
        m_viewModel->setProjectURL(url);
        m_viewModel->resetProject();
        m_viewModel->saveProject(url, true);
    }
    // Both cases end here, so a board just written is opened in the same way as one that was
    // already there.
    open(Url::fromFilePath(url));
    return url;
}

} // namespace tolvin::desktop
