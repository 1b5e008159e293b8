// The incremental edits of an HTML card's sources for edit_cards: replacing a range,
// inserting at a position or an anchor, and finding and replacing literal text or an ICU
// pattern, with located hints when a find misses. Positions count UTF-16 code units and a
// range is used only when both ends fall between user-perceived characters. Literal finds
// compare canonically equivalent text as equal and never overlap; patterns run under the
// core Regex's work bound, so a pattern that backtracks without end is refused rather
// than freezing the main loop. Pure functions: nothing here keeps state or touches a card.
#pragma once

#include "Model/Agent/Tools/WorkspaceEditCardRequest.hpp"

#include "Platform/Geometry.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin::desktop {

struct CanvasCard;
struct CardData;

namespace editcards {

// A refused edit; the message is what the agent reads.
struct HTMLSourceEditError {
    std::string message;
    bool operator==(const HTMLSourceEditError&) const = default;
};

// UTF-16 code units.
struct Utf16Range {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const Utf16Range&) const = default;
};

using SourceEditResult = std::variant<std::string, HTMLSourceEditError>;

SourceEditResult applyHTMLSourceEdit(const SourceEdit& edit, std::string_view source);

// The text with `range` replaced; none when an end lies past the text, inside a surrogate
// pair or inside a character.
std::optional<std::string> replacingUTF16Range(std::string_view text, Utf16Range range, std::string_view replacement);
// Matches of `needle` left to right, none overlapping, canonically equivalent text equal
// (and case ignored unless `caseSensitive`); at most `limit`.
std::vector<Utf16Range> literalMatchRanges(std::string_view needle, std::string_view text, bool caseSensitive,
    size_t limit = static_cast<size_t>(-1));
// Both counted from 1; the column in user-perceived characters.
std::pair<size_t, size_t> lineAndColumn(size_t utf16Offset, std::string_view text);
// The text around `range`, `context` units each side, line feeds shown as "\n", trimmed.
std::string snippetAround(Utf16Range range, std::string_view text, size_t context);
// "line L, col C: \"…\"" items of the first `maxItems` ranges joined by "; ", then
// " (+K more)"; empty for no ranges.
std::string matchLocationHint(const std::vector<Utf16Range>& ranges, std::string_view text, size_t maxItems);
// Runs of letters and numbers of at least 3 characters, first spelling of each wins, at most 5.
std::vector<std::string> candidateLiteralTokens(std::string_view find);
// NFC, the middle-dot and no-break-space entities as their characters, then lower case
// unless `caseSensitive`.
std::string normalizedEntityUnicodeText(std::string_view text, bool caseSensitive);
// Starts with a blank: the nearby token hints, the count of equivalent matches after
// normalisation, and the tip to try a pattern.
std::string literalNoMatchHint(std::string_view find, std::string_view source, bool caseSensitive);

// MARK: HTML card sources

// The working copy of an HTML card's four sources.
struct HTMLSourceBuffers {
    std::string html;
    std::string css;
    std::string js;
    std::optional<std::string> persistedState;

    explicit HTMLSourceBuffers(const CardData& card);
    // An absent persisted state reads as empty text.
    std::string value(SourceEdit::Target target) const;
    void setValue(std::string text, SourceEdit::Target target);
};

// What a list of source edits changed.
struct HTMLSourceEditImpact {
    bool touchedHTMLDocument = false;
    // HTML, CSS or script: what the compiled page is made of.
    bool touchedCompilationSource = false;

    void markChange(SourceEdit::Target target);
    void merge(const HTMLSourceEditImpact& other);
    bool operator==(const HTMLSourceEditImpact&) const = default;
};

// The edits in order, each on its target as the earlier ones left it; a result
// canonically equal to the text it replaces changes nothing. The first refusal ends the
// list as "source_edits[i] " and its message.
std::variant<HTMLSourceEditImpact, HTMLSourceEditError> applyHTMLSourceEdits(const std::vector<SourceEdit>& edits, HTMLSourceBuffers& buffers);
// The size unchanged when finite, above 0 and at least an HTML card's minimum; no upper limit.
std::variant<tolvin::Size, HTMLSourceEditError> resolveRequestedHTMLSize(const editcards::Size& size);
// The measured size raised to the minimum, 640 × 420 where it is not a finite number.
tolvin::Size currentHTMLCardSize(const CanvasCard& card);

} // namespace editcards

} // namespace tolvin::desktop
