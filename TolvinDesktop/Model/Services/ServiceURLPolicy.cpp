/*
 * Decides from a URL's scheme and host alone whether a service address may be used; port and path
 * play no part.
 */
#include "Model/Services/ServiceURLPolicy.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/Url.hpp"

namespace tolvin::desktop {

bool ServiceURLPolicy::isLoopbackHost(std::string_view host)
{
    const std::string lowered = ascii::lowercased(host);
    return lowered == "127.0.0.1" || lowered == "localhost" || lowered == "[::1]";
}

bool ServiceURLPolicy::isAcceptableServiceURL(std::string_view text)
{
    const auto url = Url::parse(text);
    // These tests come first because the lines below dereference the scheme and host; text that
    // does not parse is refused.
    if (!url || !url->scheme() || !url->host() || url->host()->empty())
        return false;
    const std::string scheme = ascii::lowercased(*url->scheme());
    return scheme == "https" || (scheme == "http" && isLoopbackHost(*url->host()));
}

} // namespace tolvin::desktop
