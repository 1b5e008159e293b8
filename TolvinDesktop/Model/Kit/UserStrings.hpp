// Words the user sees that name parts of another operating system, and what Linux shows
// in their place ("Show in Finder" becomes "Show in File Manager").
#pragma once

#include <string_view>

namespace tolvin::desktop {

struct UserStrings {
    UserStrings() = delete;

    // What the application reports where a platform is named ("platform" of the launch
    // event, for one).
    static constexpr std::string_view platformName = "linux";

    // The text to show for `text`: its Linux wording when the table has one, else
    // `text` itself. Whole texts are matched, exactly.
    static std::string_view localized(std::string_view text);
};

} // namespace tolvin::desktop
