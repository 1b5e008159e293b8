#include "Model/Services/AppUpdateService.hpp"

#include "Platform/Log.hpp"

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "AppUpdateService" };
    return log;
}

} // namespace

AppUpdateService::AppUpdateService(std::function<void()> beep)
    : m_beep(std::move(beep))
{
    logger().info("app_updates_disabled", { { "reason", "no_update_framework" } });
}

void AppUpdateService::checkForUpdates() const
{
    if (m_beep)
        m_beep();
    logger().error("app_update_check_requested_while_unconfigured");
}

} // namespace tolvin::desktop
