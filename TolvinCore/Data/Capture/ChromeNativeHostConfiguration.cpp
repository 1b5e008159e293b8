/*
 * Decides which Chrome extension origins may appear in the host manifest and where manifests are
 * looked up. Each incoming origin is trimmed, checked for shape and then added to a list that
 * already holds the published origin. The functions keep no changing state, so they can be called
 * in any order.
 */
#include "Data/Capture/ChromeNativeHostConfiguration.hpp"

#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

constexpr std::string_view originPrefix = "chrome-extension://";
constexpr size_t extensionIDLength = 32;

bool isExtensionID(std::string_view text)
{
    return text.size() == extensionIDLength && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

const std::string& ChromeNativeHostConfiguration::publishedWebStoreURLString()
{
    static const std::string url = "https://chromewebstore.google.com/detail/" + std::string(publishedExtensionID);
    return url;
}

std::optional<std::string> ChromeNativeHostConfiguration::normalizedAllowedOrigin(std::string_view origin)
{
    std::string trimmed = unicode::trimmingWhitespace(origin);
    const std::string_view text = trimmed;
    // The bare prefix also ends in "/", so it passes the first two tests. The size test stops it
    // before the length computed below would wrap under zero.
    if (!text.starts_with(originPrefix) || !text.ends_with('/') || text.size() <= originPrefix.size())
        return std::nullopt;
    const std::string_view identifier = text.substr(originPrefix.size(), text.size() - originPrefix.size() - 1);
    if (!isExtensionID(identifier))
        return std::nullopt;
    return trimmed;
}

std::vector<std::string> ChromeNativeHostConfiguration::mergedAllowedOrigins(const std::vector<std::string>& existingOrigins)
{
    // Seeding the list with the published origin keeps it first, and lets the search below drop a
    // repeat of it like any other duplicate.
    std::vector<std::string> merged { std::string(publishedAllowedOrigin) };
    for (const auto& origin : existingOrigins) {
        auto normalized = normalizedAllowedOrigin(origin);
        if (normalized && std::find(merged.begin(), merged.end(), *normalized) == merged.end())
            merged.push_back(std::move(*normalized));
    }
    return merged;
}

std::vector<std::filesystem::path> ChromeNativeHostConfiguration::manifestDirectories()
{
    const auto configHome = Paths::configHome();
    return {
        configHome / "google-chrome" / "NativeMessagingHosts",
        configHome / "chromium" / "NativeMessagingHosts",
    };
}

} // namespace tolvin
