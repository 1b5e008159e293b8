/*
 * Hands out the group's container folder, turning an `Error` thrown while it is prepared into an
 * absent value after logging the group and the reason.
 */
#include "Data/Capture/TolvinAppGroup.hpp"

#include "Platform/Log.hpp"
#include "Platform/Paths.hpp"

namespace tolvin {

std::optional<std::filesystem::path> TolvinAppGroup::containerDirectory()
{
    try {
        return Paths::ensureGroupContainerDirectory();
    } catch (const Error& error) {
        static const Logger logger { "com.Tolvin.fetch", "app-group" };
        logger.error("app_group_container_unavailable", { { "group", defaultIdentifier }, { "reason", error.what() } });
        return std::nullopt;
    }
}

} // namespace tolvin
