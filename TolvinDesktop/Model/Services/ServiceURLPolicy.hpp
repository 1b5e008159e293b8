// Which base addresses the application's own web services may be reached at: https, or
// plain http to this machine (a test or development server).
#pragma once

#include <string_view>

namespace tolvin::desktop {

struct ServiceURLPolicy {
    ServiceURLPolicy() = delete;

    // "localhost", "127.0.0.1" and "[::1]".
    static bool isLoopbackHost(std::string_view host);
    // An absolute URL with a host whose scheme is "https", or "http" with a loopback host.
    static bool isAcceptableServiceURL(std::string_view text);
};

} // namespace tolvin::desktop
