// Finds, in any text (card HTML, markdown, CSS, a note), the tokens that name files of a
// project's resources folder: "tolvin-resource://resources/…" URLs, relative paths that
// start with "resources/" and, when asked, file URLs. A "resources/" path that is part of
// a web address is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct LocalResourceTextMatch {
    struct Range {
        size_t location = 0;
        size_t length = 0;
        bool operator==(const Range&) const = default;
    };

    // The token's span in UTF-16 code units of the text.
    Range nsRange;
    // The same span in bytes of the (UTF-8) text.
    Range range;
    // The token as it stands in the text.
    std::string token;

    bool operator==(const LocalResourceTextMatch&) const = default;
};

struct LocalResourceTextScanner {
    LocalResourceTextScanner() = delete;

    // The tokens in text order, none overlapping. Never fails: a text the search cannot
    // finish gives no tokens.
    static std::vector<LocalResourceTextMatch> matches(std::string_view text, bool includeFileURLs);
};

} // namespace tolvin::desktop
