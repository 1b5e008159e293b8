/*
 * Reads an update feed address and a public key from a JSON file while the service is constructed,
 * and keeps either both or none. The constructor settles the path, one load overload reads and
 * parses the file, and the other checks the two values. A file that cannot be read or parsed
 * becomes an absent configuration plus a log entry instead of an exception that stops
 * construction. After that the configuration is read but not changed, and a check for updates uses
 * it just to choose which error to log.
 */
#include "Model/Services/AppUpdateService.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <exception>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "AppUpdateService" };
    return log;
}

// The file is a few lines; anything larger is not ours.
constexpr size_t appInfoReadLimit = 64 * 1024;

} // namespace

std::optional<std::string> AppUpdateConfiguration::normalizedString(const AnyCodableValue* value)
{
    // stringValue() is null for a value of another type, so a number or an object counts as
    // missing, not as an error.
    if (!value || !value->stringValue())
        return std::nullopt;
    std::string text = unicode::trimmingWhitespace(*value->stringValue());
    // "$(FEED_URL)" is refused wherever the marker stands in the text, while a lone "$" is
    // accepted.
    if (text.empty() || text.find("$(") != std::string::npos)
        return std::nullopt;
    return text;
}

std::optional<AppUpdateConfiguration> AppUpdateConfiguration::load(const AnyCodableValue& appInfo)
{
    const auto feed = normalizedString(appInfo[feedURLKey]);
    if (!feed)
        return std::nullopt;
    auto url = Url::parse(*feed);
    // Text can parse as a URL and still have no scheme, as a relative "updates/feed" may, so the
    // scheme is tested separately.
    if (!url || !url->scheme() || url->scheme()->empty())
        return std::nullopt;
    auto key = normalizedString(appInfo[publicKeyKey]);
    if (!key)
        return std::nullopt;
    return AppUpdateConfiguration { .feedURL = std::move(*url), .publicEDKey = std::move(*key) };
}

std::optional<AppUpdateConfiguration> AppUpdateConfiguration::load(const std::filesystem::path& appInfoFile)
{
    try {
        const std::string text = FileSystem::readRegularFile(appInfoFile, appInfoReadLimit);
        const auto appInfo = parseJSONIfValid(std::string_view(text));
        if (!appInfo || !appInfo->objectValue()) {
            logger().notice("app_info_unreadable", { { "path", appInfoFile.string() }, { "reason", "not_a_json_object" } });
            return std::nullopt;
        }
        // A std::filesystem::path is not involved here: the parsed object selects the other
        // overload, which returns none for an unusable value without logging it.
        return load(*appInfo);
    } catch (const std::exception& error) {
        logger().notice("app_info_unreadable", { { "path", appInfoFile.string() }, { "reason", error.what() } });
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> AppUpdateConfiguration::installedAppInfoFile()
{
    return TolvinCoreResourceLocator::resourceURL(appInfoFileName, {});
}

AppUpdateService::AppUpdateService(std::function<void()> beep, std::optional<std::filesystem::path> appInfoFile)
    : m_beep(std::move(beep))
{
    if (!appInfoFile)
        appInfoFile = AppUpdateConfiguration::installedAppInfoFile();
    // The lookup above can itself find nothing, hence this second test of the same variable.
    if (appInfoFile)
        m_configuration = AppUpdateConfiguration::load(*appInfoFile);
    if (!m_configuration) {
        logger().info("app_updates_disabled", { { "reason", "feed_url_or_public_key_missing" } });
        return;
    }
    const auto host = m_configuration->feedURL.host();
    logger().info("app_updates_enabled", { { "feed_host", host && !host->empty() ? *host : std::string("unknown") } });
    // The key's length is logged in place of its text, which is enough to spot a truncated value.
    logger().debug("app_update_public_key", { { "length", static_cast<int64_t>(unicode::graphemeCount(m_configuration->publicEDKey)) } });
}

void AppUpdateService::checkForUpdates() const
{
    // Calling an empty std::function throws std::bad_function_call, so the default argument needs
    // this test.
    if (m_beep)
        m_beep();
    // No updater to hand the check to on this platform, configured or not.
    logger().error(isConfigured() ? "app_update_check_requested_without_updater" : "app_update_check_requested_while_unconfigured");
}

} // namespace tolvin::desktop
