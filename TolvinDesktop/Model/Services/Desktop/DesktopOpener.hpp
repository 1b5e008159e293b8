// The one way the application hands an address or a file to the desktop. It decides what
// may be opened: web and mail addresses open; a file of the project opens in its default
// application and a folder is shown in the file manager; an executable or a desktop entry
// is never launched; anything else is opened only after the user agrees.
//
//     DesktopOpener opener(launcher, modalRunner, scheduler);
//     opener.open(url, projectFolder);
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/Url.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

// The desktop's side of opening: the default handler of an address, and the file manager.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // Hands the address to the desktop's default handler for it.
    virtual void launch(const Url& url) = 0;
    // Shows the items selected in the file manager, else opens the folder holding them.
    virtual void showItems(const std::vector<std::filesystem::path>& items) = 0;

    // Over GIO: the default handler of a URI, and the file manager's ShowItems call on the
    // session bus, else the folder opened with its default handler.
    static std::unique_ptr<DesktopLauncher> gio();
};

class DesktopOpener {
public:
    enum class Verdict { open, reveal, ask, refuse };

    // Both are held without ownership; without a runner and scheduler nothing is asked and
    // what would be asked is refused.
    DesktopOpener(DesktopLauncher& launcher, ModalRunner* modalRunner, TaskScheduler* scheduler);

    // What opening the address does. http, https and mailto open. A local file inside
    // `projectFolder` opens; a folder is revealed; an executable file or a ".desktop"
    // entry (anywhere) is refused, and so is a file address naming another host. Any other
    // address (another scheme, a file outside the project) is asked.
    static Verdict verdict(const Url& url, const std::optional<std::filesystem::path>& projectFolder);

    // Carries out the verdict; an asked address opens only when the user chooses "Open".
    Verdict open(const Url& url, const std::optional<std::filesystem::path>& projectFolder);
    // Shows a local file or folder selected in the file manager; false for an address
    // that names no local file.
    bool reveal(const Url& fileUrl);
    // Shows the local files and folders selected in the file manager (nothing for none).
    void reveal(const std::vector<std::filesystem::path>& items);

private:
    DesktopLauncher& m_launcher;
    ModalRunner* m_modalRunner;
    TaskScheduler* m_scheduler;
    std::shared_ptr<DesktopOpener*> m_self = std::make_shared<DesktopOpener*>(this);
};

} // namespace tolvin::desktop
