// What the thinking line of a running turn shows: a word that changes every 10 seconds of
// the clock (counted from 1 January 2001), and the turn's status text without its inline
// markdown, its runs of white space made single spaces.
#pragma once

#include "Platform/DateTime.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct ThinkingLineText {
    ThinkingLineText() = delete;

    static constexpr std::array<std::string_view, 13> defaultRotatingWords { "Thinking", "Exploring", "Diggin", "Tolvining",
        "Pondering", "Untangling", "Plotting", "Crunching", "Stitching", "Brewing", "Sherlocking", "Decoding", "Wrangling" };
    static constexpr double rotationSeconds = 10;
    // How long each character of the word stays highlighted.
    static constexpr double waveStepSeconds = 0.15;

    // "Thinking" without words.
    static std::string_view rotatingWord(Date date, std::span<const std::string_view> words = defaultRotatingWords);
    // The text trimmed, its inline markdown taken out (the raw text when that fails), then
    // sanitised.
    static std::string cleanedText(std::string_view text);
    // Without "**", "__" and backticks, every run of white space one space, trimmed.
    static std::string sanitizeMarkdown(std::string_view text);
    // Empty for a bare "thinking" or "thinking..." in any case, else the cleaned text.
    static std::string normalizedDetailText(std::string_view text);
};

} // namespace tolvin::desktop
