// What the action composer's field shows besides its text: the theme's colours, the chips
// behind the spans the analysis found and the agent token, and the ghost completion that
// follows what was typed. Pure rules, shared by the composer's text view and the chat's.
#pragma once

#include "Model/Models/ActionComposerAnalysis.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ActionInputTheme {
    ActionInputTheme() = delete;

    static constexpr Rgba localHighlightColor { 184.0 / 255, 223.0 / 255, 1.0, 0.92 };
    static constexpr Rgba localArgumentHighlightColor { 1.0, 182.0 / 255, 103.0 / 255, 0.9 };
    static constexpr Rgba textColor { 0.08, 0.08, 0.08, 0.96 };
    static constexpr Rgba caretColor { 0.08, 0.08, 0.08, 0.96 };
    static constexpr Rgba ghostCompletionColor { 0.08, 0.08, 0.08, 0.28 };
    static constexpr double fontSize = 15;
    static constexpr double kerning = -0.2;
    static constexpr double minimumTextHeight = 24;
    static constexpr double textContainerInsetHeight = 2;
};

// A run of text drawn on a rounded chip of its colour; UTF-16 units.
struct ActionChip {
    TextRange range;
    Rgba color;
    bool operator==(const ActionChip&) const = default;
};

struct ActionChipRuns {
    ActionChipRuns() = delete;

    // The analysis's spans in their kind's colour, then the agent token's, a later one
    // winning where they overlap; spans that do not fit the text are left out. Adjacent
    // units of one colour form one run.
    static std::vector<ActionChip> make(std::string_view text, const ActionComposerAnalysis& analysis, Rgba localHighlightColor,
        Rgba localArgumentHighlightColor, const std::optional<TextRange>& dedicatedAgentRange, const std::optional<Rgba>& dedicatedAgentHighlightColor);
};

struct ActionInputAutocompletePresentation {
    ActionInputAutocompletePresentation() = delete;

    // What the analysis's completion still adds to the typed text: the analysed text and
    // the suffix, less as many characters as were typed, when the typed text (case and
    // accents folded) starts it; else empty. An analysis of a shorter, older text still
    // gives the remainder while the user types along it.
    static std::string resolvedSuffix(std::string_view text, const ActionComposerAnalysis& analysis);
};

} // namespace tolvin::desktop
