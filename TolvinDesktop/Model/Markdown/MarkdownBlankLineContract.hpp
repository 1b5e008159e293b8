// The marker stored card markdown may hold for a blank line it keeps: removed when asking
// whether a card shows any text, drawn as a zero-width space so the line keeps its place.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownBlankLineContract {
    MarkdownBlankLineContract() = delete;

    static constexpr std::string_view marker = "<!--tolvin:blank-line:v1-->";

    // The text without any marker.
    static std::string visibleContent(std::string_view markdown);
    // The text with each marker as U+200B.
    static std::string renderableMarkdown(std::string_view markdown);
};

} // namespace tolvin::desktop
