// An untrusted page reduced to safe text: its visible text followed by its links, as
// plain text and as an HTML body.
#pragma once

#include <string>

namespace tolvin {

struct SanitizedHTML {
    // The content of `text` with "&", "<" and ">" escaped, inside a body element: it
    // carries no markup of the page, not even inside a link.
    std::string html {};
    // Plain text, character references decoded; fit to show as a summary.
    std::string text {};

    bool operator==(const SanitizedHTML&) const = default;
};

} // namespace tolvin
