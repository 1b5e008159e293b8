// The app group that the desktop application, the browser hosts and the core share for
// browser captures: its name and its container folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolvin {

struct TolvinAppGroup {
    TolvinAppGroup() = delete;

    static constexpr const char* defaultIdentifier = "Q9WX4RN8KE.group.com.Tolvin.shared";

    // The group's name. Programs here carry no signing entitlements to name another, so
    // it is always the built-in one.
    static std::string identifier() { return defaultIdentifier; }

    // The group's container: the per-user folder Paths::groupContainerDirectory(),
    // created when missing (0700) and checked to be this user's own and private. Absent,
    // with the reason logged, when it cannot be created or fails the check.
    static std::optional<std::filesystem::path> containerDirectory();
};

} // namespace tolvin
