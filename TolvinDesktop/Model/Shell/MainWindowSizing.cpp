/*
 * Decides from two stored flags whether the launch size is applied, and carries the older flag
 * over into the newer one.
 */
#include "Model/Shell/MainWindowSizing.hpp"

namespace tolvin::desktop {

void MainWindowSizing::migrateLegacyInitialWindowSizeFlagIfNeeded(UserDefaults& defaults)
{
    // Presence is tested, not truth: a stored false under the newer key also stops the migration.
    if (defaults.object(hasUserResizedAppWindowKey) || !defaults.boolValue(legacyInitialWindowSizeKey))
        return;
    defaults.set(hasUserResizedAppWindowKey, AnyCodableValue(true));
}

bool MainWindowSizing::shouldApplyInitialWindowSize(UserDefaults& defaults)
{
    return !defaults.boolValue(hasUserResizedAppWindowKey);
}

void MainWindowSizing::recordUserResize(UserDefaults& defaults)
{
    if (!defaults.boolValue(hasUserResizedAppWindowKey))
        defaults.set(hasUserResizedAppWindowKey, AnyCodableValue(true));
}

} // namespace tolvin::desktop
