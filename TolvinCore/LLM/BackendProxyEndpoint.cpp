#include "LLM/BackendProxyEndpoint.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace tolvin {

namespace {

constexpr std::array<std::string_view, 3> localHosts { "localhost", "127.0.0.1", "::1" };

// Trimmed and lower-cased, IPv6 brackets removed; absent when there is no host.
std::optional<std::string> normalizedHost(const Url& url)
{
    const auto host = url.host();
    if (!host)
        return std::nullopt;
    std::string_view text = *host;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    std::string normalized = unicode::lowercased(unicode::trimmingWhitespace(text));
    if (normalized.empty())
        return std::nullopt;
    return normalized;
}

bool isProxyPath(std::string_view path)
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return unicode::lowercased(path) == BackendProxyEndpoint::proxyPath.substr(1);
}

bool isDeploymentHost(std::string_view host)
{
    return host == BackendProxyEndpoint::productionHost || host.ends_with(BackendProxyEndpoint::deploymentHostSuffix);
}

} // namespace

Url BackendProxyEndpoint::productionProxyURL()
{
    static const Url url = *Url::parse("https://" + std::string(productionHost) + std::string(proxyPath));
    return url;
}

bool BackendProxyEndpoint::isTrustedProxyURL(const Url& url)
{
    if (!isProxyPath(url.path().value_or(url.percentEncodedPath())))
        return false;
    const auto host = normalizedHost(url);
    if (!host)
        return false;
    const std::string scheme = unicode::lowercased(url.scheme().value_or(""));
    if (scheme == "https" && isDeploymentHost(*host))
        return true;
    if (scheme != "https" && scheme != "http")
        return false;
    return std::find(localHosts.begin(), localHosts.end(), *host) != localHosts.end();
}

} // namespace tolvin
