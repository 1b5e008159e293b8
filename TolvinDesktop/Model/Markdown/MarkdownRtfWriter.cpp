/*
 * Writes markdown as RTF by parsing it and walking its tree once, appending to one string.
 * Container nodes are visited on entering and on leaving, so a group opened on the first visit
 * must be closed on the second. Lists, quote depth and a waiting item marker are kept between
 * visits, and each new paragraph takes its indent and marker from them. Text from the document
 * goes through the escaping function, so its braces and backslashes cannot upset the groups.
 */
#include "Model/Markdown/MarkdownRtfWriter.hpp"

#include "Model/Markdown/MarkdownDocument.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop {

namespace {

// Font sizes in half points: headings of levels 1 to 3, then body text.
int headingHalfPoints(int level)
{
    switch (level) {
    case 1: return 36;
    case 2: return 30;
    case 3: return 26;
    // Deeper headings have the size of body text, the \fs24 that `write` sets, and differ from it
    // only by being bold.
    default: return 24;
    }
}

bool hasLinkableScheme(std::string_view url)
{
    const std::string lower = unicode::lowercased(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

class Writer {
public:
    std::string write(const MarkdownNode& root)
    {
        m_rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0\\fswiss Noto Sans;}{\\f1\\fmodern Noto Sans Mono;}}\n"
                "\\f0\\fs24\n";
        root.walk([this](const MarkdownNode& node, bool entering) { visit(node, entering); });
        m_rtf += "}";
        return std::move(m_rtf);
    }

private:
    // One list being written: its kind and the next item's number.
    struct List {
        bool ordered = false;
        int64_t next = 1;
    };

    void beginParagraph()
    {
        // \pard drops the previous paragraph's indents, so they are written again each time. The
        // unit is a twentieth of a point: a list inside one quote gives 360 + 720 = 1080, or 54
        // points.
        m_rtf += "\\pard\\sa120";
        const int indent = 360 * int(m_lists.size()) + 720 * m_quoteDepth;
        if (indent > 0)
            m_rtf += "\\li" + std::to_string(indent);
        // The marker hangs 360 to the left of the item's text. It is cleared once written, so a
        // second paragraph in the same item is indented but has no marker. The space after \fi-360
        // is needed: without it the marker "1." would be read as part of the number.
        if (m_pendingMarker) {
            m_rtf += "\\fi-360 ";
            appendEscaped(*m_pendingMarker);
            m_rtf += "\\tab";
            m_pendingMarker.reset();
        }
        // Ends the last control word, so that the text after it is not read as part of its name or
        // number.
        m_rtf += ' ';
    }

    void appendEscaped(std::string_view text) { MarkdownRtfWriter::appendEscaped(m_rtf, text); }

    void visit(const MarkdownNode& node, bool entering)
    {
        switch (node.kind()) {
        case MarkdownNodeKind::paragraph:
            if (entering)
                beginParagraph();
            else
                m_rtf += "\\par\n";
            break;
        case MarkdownNodeKind::heading:
            if (entering) {
                beginParagraph();
                m_rtf += "{\\b\\fs" + std::to_string(headingHalfPoints(node.headingLevel())) + ' ';
            } else {
                m_rtf += "}\\par\n";
            }
            break;
        case MarkdownNodeKind::blockQuote:
            m_quoteDepth += entering ? 1 : -1;
            break;
        case MarkdownNodeKind::list:
            if (entering)
                m_lists.push_back({ node.listType() == MarkdownListType::ordered, node.listStart() });
            else
                m_lists.pop_back();
            break;
        case MarkdownNodeKind::item:
            if (entering && !m_lists.empty()) {
                List& list = m_lists.back();
                // The marker is only stored here, since the item's paragraph has not begun;
                // `beginParagraph` writes it. A list starting at 3 gives "3." and then "4.".
                m_pendingMarker = list.ordered ? std::to_string(list.next++) + "." : "\u2022";
            }
            break;
        case MarkdownNodeKind::codeBlock:
        case MarkdownNodeKind::htmlBlock:
            if (entering)
                writeLines(node.literal());
            break;
        case MarkdownNodeKind::thematicBreak:
            if (entering) {
                beginParagraph();
                m_rtf += "\\u8212\\u8212\\u8212\\par\n";
            }
            break;
        case MarkdownNodeKind::tableRow:
            if (entering) {
                beginParagraph();
                m_isFirstCell = true;
                if (node.isTableHeaderRow())
                    m_rtf += "{\\b ";
            } else {
                m_rtf += node.isTableHeaderRow() ? "}\\par\n" : "\\par\n";
            }
            break;
        case MarkdownNodeKind::tableCell:
            // The flag is read and cleared only on entering a cell, so the first cell of a row
            // gets no tab and each later one gets a tab before it.
            if (entering && !std::exchange(m_isFirstCell, false))
                m_rtf += "\\tab ";
            break;
        // From here to the line break, the cases ignore `entering`, so the walk must visit these
        // nodes once or their text would appear twice.
        case MarkdownNodeKind::text:
        case MarkdownNodeKind::htmlInline:
            appendEscaped(node.literal());
            break;
        case MarkdownNodeKind::code:
            m_rtf += "{\\f1 ";
            appendEscaped(node.literal());
            m_rtf += "}";
            break;
        case MarkdownNodeKind::softBreak:
            m_rtf += ' ';
            break;
        case MarkdownNodeKind::lineBreak:
            m_rtf += "\\line ";
            break;
        case MarkdownNodeKind::emphasis:
            m_rtf += entering ? "{\\i " : "}";
            break;
        case MarkdownNodeKind::strong:
            m_rtf += entering ? "{\\b " : "}";
            break;
        case MarkdownNodeKind::strikethrough:
            m_rtf += entering ? "{\\strike " : "}";
            break;
        case MarkdownNodeKind::link:
            writeLink(node, entering);
            break;
        default:
            break;
        }
    }

    void writeLink(const MarkdownNode& link, bool entering)
    {
        // The test depends only on the address, so it gives the same answer on entering and
        // leaving and the braces stay balanced. A link that fails it leaves just its text.
        if (!hasLinkableScheme(link.url()))
            return;
        if (entering) {
            m_rtf += "{\\field{\\*\\fldinst{HYPERLINK \"";
            std::string url(link.url());
            // A quotation mark would end the quoted address in the field instruction early.
            std::erase(url, '"');
            appendEscaped(url);
            m_rtf += "\"}}{\\fldrslt{\\ul ";
        } else {
            m_rtf += "}}}";
        }
    }

    void writeLines(std::string_view text)
    {
        beginParagraph();
        m_rtf += "{\\f1 ";
        // One final line feed is dropped so that it adds no empty line: "a\nb\n" gives two lines,
        // and further line feeds at the end still count.
        if (text.ends_with('\n'))
            text.remove_suffix(1);
        for (size_t start = 0;;) {
            const size_t end = text.find('\n', start);
            appendEscaped(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos)
                break;
            m_rtf += "\\line ";
            start = end + 1;
        }
        m_rtf += "}\\par\n";
    }

    std::string m_rtf;
    std::vector<List> m_lists;
    int m_quoteDepth = 0;
    std::optional<std::string> m_pendingMarker;
    bool m_isFirstCell = false;
};

} // namespace

std::string MarkdownRtfWriter::rtf(std::string_view markdown)
{
    const MarkdownDocument document = MarkdownDocument::parse(MarkdownDocument::wellFormedSource(markdown));
    // Each call needs a new writer, since `write` moves the string out and expects no lists or
    // quotes to be open.
    return Writer().write(document.root());
}

void MarkdownRtfWriter::appendEscaped(std::string& rtf, std::string_view text)
{
    for (const unicode::CodePoint& codePoint : unicode::CodePoints(text)) {
        const char32_t value = codePoint.value;
        if (value == '\\' || value == '{' || value == '}') {
            rtf += '\\';
            rtf += char(value);
        } else if (value == '\n' || value == '\r' || value == '\t') {
            rtf += value == '\t' ? "\\tab " : " ";
        } else if (value < 0x20) {
            continue;
        } else if (value < 0x80) {
            rtf += char(value);
        } else {
            // Signed 16-bit values, as RTF readers expect.
            for (const char16_t unit : unicode::toUTF16(codePoint.bytes))
                rtf += "\\u" + std::to_string(int16_t(unit)) + ' ';
        }
    }
}

} // namespace tolvin::desktop
