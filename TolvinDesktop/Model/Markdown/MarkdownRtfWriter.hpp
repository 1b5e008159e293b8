// Markdown as an RTF document, written from its syntax tree: headings bold and larger,
// emphasis, strong text, strikethrough and code in their styles, list items with their
// bullets or numbers and indents, quotes indented, code blocks and tables in lines of
// their own. Links keep their destination only for web and mail addresses.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownRtfWriter {
    MarkdownRtfWriter() = delete;

    static std::string rtf(std::string_view markdown);
    // `text` as RTF text: control characters escaped, characters beyond ASCII as
    // Unicode escapes (UTF-16 units, characters beyond the basic plane as pairs).
    static void appendEscaped(std::string& rtf, std::string_view text);
};

} // namespace tolvin::desktop
