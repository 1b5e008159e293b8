// The rules of a browser card that need no page: the title an address gives a card, the
// navigation state written back into the card (once per change), and which changed
// project files make a page of a local development server reload.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct BrowserCardNavigationState {
    std::string currentURL;
    // Trimmed; absent when empty.
    std::optional<std::string> pageTitle;
    std::optional<std::string> lastError;

    bool operator==(const BrowserCardNavigationState&) const = default;

    // The state to store: the title trimmed of white space and line breaks, an empty one
    // dropped.
    static BrowserCardNavigationState make(std::string currentURL, std::optional<std::string> pageTitle, std::optional<std::string> lastError);
};

// Hands a state on only when it differs from the last one handed on.
class BrowserCardStateCommitter {
public:
    // True when `state` is new (and is now the last one).
    bool shouldCommit(const BrowserCardNavigationState& state);
    const std::optional<BrowserCardNavigationState>& lastCommittedState() const { return m_last; }

private:
    std::optional<BrowserCardNavigationState> m_last;
};

struct BrowserCardTitle {
    BrowserCardTitle() = delete;

    // The address's host (no scheme, port or path) when it parses as it stands with a
    // host; "Browser" otherwise.
    static std::string title(std::string_view address);
};

struct BrowserCardLocalDevelopment {
    BrowserCardLocalDevelopment() = delete;

    // Whether a changed project-relative path is a source file of a development server:
    // its name or extension is a web project's, it is not a board card resource and no
    // folder on its way is a build, dependency or tool folder.
    static bool isSourceChangePath(std::string_view path);
    static bool shouldAutoReload(const std::set<std::string>& changedPaths);
};

} // namespace tolvin::desktop
