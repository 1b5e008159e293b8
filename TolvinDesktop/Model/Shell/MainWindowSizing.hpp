// Whether the main window opens maximised. Until the user has once made it smaller by
// hand ("hasUserResizedAppWindow"), every launch maximises it; an earlier release's
// "hasSetInitialWindowSize" counts as such a resize when the newer key is missing.
#pragma once

#include "Platform/UserDefaults.hpp"

#include <string_view>

namespace tolvin::desktop {

struct MainWindowSizing {
    MainWindowSizing() = delete;

    static constexpr std::string_view hasUserResizedAppWindowKey = "hasUserResizedAppWindow";
    static constexpr std::string_view legacyInitialWindowSizeKey = "hasSetInitialWindowSize";

    // Writes "hasUserResizedAppWindow" true when it is missing and the legacy key is
    // true; the legacy key stays.
    static void migrateLegacyInitialWindowSizeFlagIfNeeded(UserDefaults& defaults);
    // Read once at launch, after the migration.
    static bool shouldApplyInitialWindowSize(UserDefaults& defaults);
    // The user left the maximised state by hand (outside onboarding): from now on the
    // window keeps the size the user gives it.
    static void recordUserResize(UserDefaults& defaults);
};

} // namespace tolvin::desktop
