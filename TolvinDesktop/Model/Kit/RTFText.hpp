// RTF documents read by our own tokenizer and written by our own writer: the plain text of
// a document, and its text as runs of one font family, size and bold, italic and
// underline state each (the font table, "\f", "\fs", "\b", "\i", "\ul" / "\ulnone" and
// "\plain"). Colours, paragraph formatting, pictures and the other destinations are
// skipped, never interpreted. Family names stay as the document spells them; only
// drawing maps them to installed fonts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct RTFText {
    RTFText() = delete;

    // Text of one character style.
    struct Run {
        std::string text;
        // As the font table names it; none for text before any font is chosen.
        std::optional<std::string> family {};
        // Points; none where the document sets no size.
        std::optional<double> pointSize {};
        bool bold = false;
        bool italic = false;
        bool underline = false;

        bool sameStyle(const Run& other) const
        {
            return family == other.family && pointSize == other.pointSize && bold == other.bold && italic == other.italic
                && underline == other.underline;
        }
        bool operator==(const Run&) const = default;
    };

    // The text of the document: paragraphs and line breaks as "\n", tabs as "\t", "\'hh"
    // bytes in the document's ANSI code page (Windows-1252 unless it names another) and
    // "\uN" characters. None for data that is no RTF document (not starting "{\rtf") or
    // whose groups do not close.
    static std::optional<std::string> plainText(std::string_view rtf);
    // A minimal RTF document holding the text: "\", "{" and "}" escaped, non-ASCII
    // characters as "\uN?", tabs as "\tab", every line a paragraph.
    static std::string fromPlainText(std::string_view text);

    // The document's text as runs, neighbours of one style joined, empty runs dropped;
    // none where plainText gives none.
    static std::optional<std::vector<Run>> styledRuns(std::string_view rtf);
    // A document of the runs: a font table of their families in order of appearance,
    // each run reset with "\plain" and given its font, size (half points, rounded) and
    // traits; text escaped as fromPlainText escapes it.
    static std::string fromStyledRuns(const std::vector<Run>& runs);
};

} // namespace tolvin::desktop
