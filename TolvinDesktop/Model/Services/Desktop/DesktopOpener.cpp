/*
 * Sorts an address into one of four verdicts and acts on it. verdict() decides from the scheme,
 * the file's status and the project folder, without side effects; open() then launches, reveals,
 * starts a question or does nothing. The question runs as a coroutine on the scheduler, so its
 * answer arrives after open() has returned. What reaches the desktop goes through the launcher.
 */
#include "Model/Services/Desktop/DesktopOpener.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

std::string lowercased(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Compares the paths as text, without reading the disk. Against /p, the file /p/a/../b.txt leaves
// "b.txt" and is inside; /q/x leaves "../q/x" and is outside; /p itself leaves "." and does not
// count. The result is empty when no relative path exists, as between an absolute and a relative
// one.
bool isInside(const fs::path& file, const fs::path& folder)
{
    const fs::path rest = file.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rest.empty() && rest != "." && *rest.begin() != "..";
}

bool isLaunchable(const fs::path& path, const fs::file_status& status)
{
    if (lowercased(path.extension().string()) == ".desktop")
        return true;
    constexpr auto anyExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // The regular file test comes first because folders usually carry execute bits too, and they
    // are to be revealed rather than refused.
    return fs::is_regular_file(status) && (status.permissions() & anyExecute) != fs::perms::none;
}

// Opens the address once the user agrees; nothing when the opener went away meanwhile.
Task<void> askToOpen(ModalRunner& runner, Url url, std::weak_ptr<DesktopOpener*> opener, DesktopLauncher& launcher)
{
    // The address is taken by value because this coroutine outlives the call that started it; the
    // runner and launcher are references and must live until the answer.
    Alert alert;
    alert.messageText = "Open \"" + url.string() + "\"?";
    alert.informativeText = "Another application will open this address.";
    alert.buttons = { "Open", "Cancel" };
    const ModalResponse response = co_await runner.run(std::move(alert));
    if (response == ModalResponse::firstButton() && opener.lock())
        launcher.launch(url);
}

} // namespace

DesktopOpener::DesktopOpener(DesktopLauncher& launcher, ModalRunner* modalRunner, TaskScheduler* scheduler)
    : m_launcher(launcher)
    , m_modalRunner(modalRunner)
    , m_scheduler(scheduler)
{
}

DesktopOpener::Verdict DesktopOpener::verdict(const Url& url, const std::optional<fs::path>& projectFolder)
{
    const std::string scheme = lowercased(url.scheme().value_or(""));
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return Verdict::open;
    if (scheme != "file")
        return Verdict::ask;
    const auto path = url.filePath();
    if (!path)
        return Verdict::refuse;
    std::error_code error;
    // With an error code a missing file does not throw. Its status is neither a regular file nor a
    // folder, so the project test below decides.
    const fs::file_status status = fs::status(*path, error);
    // Tested before the project folder, so that being inside the project does not let an
    // executable open.
    if (isLaunchable(*path, status))
        return Verdict::refuse;
    if (fs::is_directory(status))
        return Verdict::reveal;
    if (projectFolder && isInside(*path, *projectFolder))
        return Verdict::open;
    return Verdict::ask;
}

DesktopOpener::Verdict DesktopOpener::open(const Url& url, const std::optional<fs::path>& projectFolder)
{
    Verdict decided = verdict(url, projectFolder);
    switch (decided) {
    case Verdict::open:
        m_launcher.launch(url);
        break;
    case Verdict::reveal:
        reveal(url);
        break;
    case Verdict::ask:
        if (!m_modalRunner || !m_scheduler)
            return Verdict::refuse;
        // The verdict "ask" is returned once the question has started; it does not tell what the
        // user chose.
        m_scheduler->start(askToOpen(*m_modalRunner, url, std::weak_ptr(m_self), m_launcher));
        break;
    case Verdict::refuse:
        break;
    }
    return decided;
}

bool DesktopOpener::reveal(const Url& fileUrl)
{
    const auto path = fileUrl.filePath();
    if (!path)
        return false;
    m_launcher.showItems({ path->lexically_normal() });
    return true;
}

void DesktopOpener::reveal(const std::vector<std::filesystem::path>& items)
{
    if (!items.empty())
        m_launcher.showItems(items);
}

} // namespace tolvin::desktop
