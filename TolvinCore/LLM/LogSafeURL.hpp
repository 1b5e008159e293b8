// The text of a URL as log lines may show it: scheme, host, port and path only, because
// user information, query and fragment can carry a key.
#pragma once

#include "Platform/Url.hpp"

#include <string>
#include <string_view>

namespace tolvin {

// "https://user:secret@host:8443/p?key=1#f" reads "https://host:8443/p".
std::string logSafeURL(const Url& url);
// The same for a text that may be a URL; a text that does not parse as one with a scheme
// comes back unchanged (the log still redacts any query in it).
std::string logSafeURLText(std::string_view text);

} // namespace tolvin
