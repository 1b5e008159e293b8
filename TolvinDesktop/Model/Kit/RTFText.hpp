// The plain text of an RTF document, read by our own tokenizer, and the RTF of plain text
// (each line one escaped paragraph). Only text matters: fonts, colours, pictures and the
// other destinations are skipped, never interpreted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct RTFText {
    RTFText() = delete;

    // The text of the document: paragraphs and line breaks as "\n", tabs as "\t", "\'hh"
    // bytes in the document's ANSI code page (Windows-1252 unless it names another) and
    // "\uN" characters. None for data that is no RTF document (not starting "{\rtf") or
    // whose groups do not close.
    static std::optional<std::string> plainText(std::string_view rtf);
    // A minimal RTF document holding the text: "\", "{" and "}" escaped, non-ASCII
    // characters as "\uN?", tabs as "\tab", every line a paragraph.
    static std::string fromPlainText(std::string_view text);
};

} // namespace tolvin::desktop
