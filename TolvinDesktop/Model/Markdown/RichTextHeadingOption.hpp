// The four paragraph styles the text card's heading menu offers, as the editor page names
// them in its messages ("heading1" … "body", `rawValue` and `fromRawValue`) and as a
// markdown line shows them.
#pragma once

#include "Platform/Enum.hpp"

#include <optional>
#include <string_view>

namespace tolvin::desktop {

enum class RichTextHeadingOption { heading1, heading2, heading3, body };

// "H1", "H2", "H3", "Body".
std::string_view displayTitle(RichTextHeadingOption option);
// 1, 2 or 3; none for body.
std::optional<int> headingLevel(RichTextHeadingOption option);
// The line trimmed of white space and line breaks, then "### ", "## " or "# " at its
// start; any other line is body.
RichTextHeadingOption richTextHeadingOptionForMarkdownLine(std::string_view line);

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::RichTextHeadingOption> {
    static constexpr std::string_view name = "RichTextHeadingOption";
    static constexpr std::array values {
        std::pair { desktop::RichTextHeadingOption::heading1, std::string_view("heading1") },
        std::pair { desktop::RichTextHeadingOption::heading2, std::string_view("heading2") },
        std::pair { desktop::RichTextHeadingOption::heading3, std::string_view("heading3") },
        std::pair { desktop::RichTextHeadingOption::body, std::string_view("body") },
    };
};
