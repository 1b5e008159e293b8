// The text of a URL as log lines may show it: scheme, host, port and path only, because
// user information, query and fragment can carry a key.
#pragma once

#include "Platform/Url.hpp"

#include <string>

namespace tolvin {

// "https://user:secret@host:8443/p?key=1#f" reads "https://host:8443/p".
std::string logSafeURL(const Url& url);

} // namespace tolvin
