/*
 * Decides whether a text is already a full address or needs a scheme put in front, and accepts
 * only http and https addresses with a host. normalize() first judges the text as it stands and
 * only then tries it with a prefix; failures leave as exceptions built by the error's named
 * constructors. The small helpers for scheme and host are shared with the local address check.
 */
#include "Model/Utilities/BrowserCardURLNormalizer.hpp"

#include "Platform/Unicode.hpp"

#include <optional>

namespace tolvin::desktop {

namespace {

std::string lowercasedScheme(const Url& url)
{
    // A missing scheme becomes the empty string, which normalize() takes as the sign to add one.
    return unicode::lowercased(url.scheme().value_or(""));
}

bool isHTTPScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https";
}

// The host as the address names it, an IPv6 literal without its brackets.
std::string bareHost(const Url& url)
{
    std::string host = url.host().value_or("");
    // "[::1]" becomes "::1"; the size test keeps front() and back() from being called on an empty
    // host.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return host;
}

bool isValidHTTPURL(const Url& url)
{
    return isHTTPScheme(lowercasedScheme(url)) && !unicode::trimmingWhitespace(bareHost(url)).empty();
}

bool localhostLike(std::string_view text)
{
    const std::string lowered = unicode::lowercased(text);
    for (std::string_view host : { "localhost", "127.0.0.1", "[::1]" }) {
        // Matches the host alone or followed by a colon, so "localhost:3000" counts and
        // "localhost.example.com" does not.
        if (lowered == host || lowered.starts_with(std::string(host) + ":"))
            return true;
    }
    return false;
}

} // namespace

BrowserCardURLNormalizationError::BrowserCardURLNormalizationError(Kind kind, std::string scheme, const std::string& description)
    : Error(description)
    , m_kind(kind)
    , m_scheme(std::move(scheme))
{
}

BrowserCardURLNormalizationError BrowserCardURLNormalizationError::unsupportedScheme(std::string scheme)
{
    // Built before the scheme is moved from in the next statement, where the arguments are
    // evaluated left to right.
    const std::string description = "Browser cards support http and https URLs, not " + scheme + ".";
    return { Kind::unsupportedScheme, std::move(scheme), description };
}

BrowserCardURLNormalizationError BrowserCardURLNormalizationError::empty()
{
    return { Kind::empty, {}, "Enter a URL." };
}

BrowserCardURLNormalizationError BrowserCardURLNormalizationError::invalidURL()
{
    return { Kind::invalidURL, {}, "Enter a valid URL." };
}

Url BrowserCardURLNormalizer::normalize(std::string_view text)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        throw BrowserCardURLNormalizationError::empty();
    if (const auto parsed = Url::parse(trimmed)) {
        const std::string scheme = lowercasedScheme(*parsed);
        if (!scheme.empty()) {
            if (!isHTTPScheme(scheme))
                throw BrowserCardURLNormalizationError::unsupportedScheme(scheme);
            if (!isValidHTTPURL(*parsed))
                throw BrowserCardURLNormalizationError::invalidURL();
            return *parsed;
        }
    }
    const std::string prefixed = (localhostLike(trimmed) ? "http://" : "https://") + trimmed;
    const auto parsed = Url::parse(prefixed);
    if (!parsed || !isValidHTTPURL(*parsed))
        throw BrowserCardURLNormalizationError::invalidURL();
    return *parsed;
}

bool BrowserCardURLNormalizer::isLocalDevelopmentURL(const Url& url)
{
    if (!isHTTPScheme(lowercasedScheme(url)))
        return false;
    const std::string host = unicode::lowercased(bareHost(url));
    if (host.empty())
        return false;
    // "::1" is compared without brackets because bareHost() has removed them.
    return host == "localhost" || host == "::1" || host == "0.0.0.0" || host.starts_with("127.");
}

} // namespace tolvin::desktop
