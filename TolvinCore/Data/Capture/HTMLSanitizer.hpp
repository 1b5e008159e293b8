// Reduces an untrusted web page to the small safe text form that link cards store and
// that similarity search and language models read. Pure; never fails.
#pragma once

#include "Data/Capture/SanitizedHTML.hpp"

#include <string>
#include <string_view>

namespace tolvin {

struct HTMLSanitizer {
    HTMLSanitizer() = delete;

    // The page cleaned against an allow-list of text elements, reduced to its visible
    // text (script and style contents dropped, white space collapsed), followed by the
    // distinct link targets it carries ("href" of links with an allowed scheme, then
    // span "the_link" and "data-link" values) in order of first appearance.
    static SanitizedHTML sanitize(std::string_view html);

    // Every tag replaced by a space and white space collapsed and trimmed; character
    // references are left as written.
    static std::string plainText(std::string_view from);
};

} // namespace tolvin
