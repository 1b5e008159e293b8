// Hands web addresses to the user's own browser, as a desktop's "open link" service does.
#pragma once

#include "Platform/Url.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Returns once the browser has been asked to show `url`. Throws tolvin::Error with
    // the reason when it cannot be asked.
    virtual void open(const Url& url) = 0;

    // The desktop's opener: XdgUrlOpener with its defaults.
    static std::shared_ptr<UrlOpener> system();
};

// Opens through `xdg-open`, which picks the desktop's default browser. Only http and
// https addresses are handed over: other schemes reach arbitrary handlers, files and
// desktop entries included. The program runs in a session of its own, so a browser it
// starts in the foreground outlives this process.
class XdgUrlOpener final : public UrlOpener {
public:
    struct Options {
        // Absent: "xdg-open" looked up on PATH at each call.
        std::optional<std::filesystem::path> program;
        // How long to wait for xdg-open's verdict. One still running then has started a
        // browser that it waits for, and counts as done.
        std::chrono::steady_clock::duration verdictWait = std::chrono::seconds(5);
    };

    XdgUrlOpener() = default;
    explicit XdgUrlOpener(Options options) : m_options(std::move(options)) { }

    void open(const Url& url) override;

private:
    Options m_options;
};

} // namespace tolvin
