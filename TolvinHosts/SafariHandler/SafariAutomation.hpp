// What the Safari handler asks of the browser to open a page and reach its content
// script: the windows, tabs and pages of Safari, each answer arriving later through a
// callback, and a timer for the retries. Linux has no Safari: tests script a fake, and no
// binding ships.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tolvin::hosts {

class SafariAutomation {
public:
    // Opaque handles of the browser's objects.
    using Window = int;
    using Tab = int;
    using Page = int;

    virtual ~SafariAutomation() = default;

    virtual void activeWindow(std::function<void(std::optional<Window>)> answer) = 0;
    virtual void openWindow(const std::string& url, std::function<void(std::optional<Window>)> answer) = 0;
    // A new tab with `url`, made the active one when possible.
    virtual void openTab(Window window, const std::string& url, std::function<void(std::optional<Tab>)> answer) = 0;
    virtual void activeTab(Window window, std::function<void(std::optional<Tab>)> answer) = 0;
    virtual void activePage(Tab tab, std::function<void(std::optional<Page>)> answer) = 0;
    // Sends `userInfoJSON` (an object) to the page's content script under `name`.
    virtual void dispatchMessage(Page page, const std::string& name, const std::string& userInfoJSON) = 0;
    // Runs `work` on the handler's thread `delay` from now.
    virtual void after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

} // namespace tolvin::hosts
