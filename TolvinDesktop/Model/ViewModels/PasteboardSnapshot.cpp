/*
 * Chooses which clipboard or drag types to fetch from the offered names alone, then turns the
 * fetched bytes into files, an address, an image or text. The choosers run before anything is
 * read; the readers run afterwards and look bytes up through data(), where null means the type was
 * not read. A reader with several sources tries them in a fixed order and moves on when one is
 * missing or does not decode. HTML becomes text through a recursive writer that appends to a
 * single string.
 */
#include "Model/ViewModels/PasteboardSnapshot.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Kit/RTFText.hpp"
#include "Model/Utilities/DragTypes.hpp"
#include "Model/ViewModels/ChatPanel/ImagePayloads.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/Regex.hpp"
#include "Platform/UTF8.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace tolvin::desktop {

namespace {

using T = ClipboardTypes;

// The image types the paste reads as bytes, in order, with the extension each gets.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> imageTypes { {
    { T::png, "png" }, { T::jpeg, "jpg" }, { T::heic, "heic" }, { T::heif, "heif" }, { T::tiff, "tiff" } } };
// Both names are tried in this order wherever RTF is read, and the first whose bytes decode wins.
constexpr std::array<std::string_view, 2> rtfTypes { T::rtf, "application/rtf" };
// These only tell whether text is offered; typesToRead adds none of them, because the text itself
// arrives in plainText.
constexpr std::array<std::string_view, 3> textTypes { T::plainTextUTF8, T::plainText, "UTF8_STRING" };

bool contains(std::span<const std::string> offered, std::string_view type)
{
    return std::ranges::any_of(offered, [&](const std::string& candidate) { return candidate == type; });
}

// Blank lines and lines starting with '#', the comments of a URI list, are dropped. A null list,
// meaning the type was not read, gives no entries.
std::vector<std::string> uriListEntries(const std::string* list)
{
    std::vector<std::string> entries;
    if (!list)
        return entries;
    size_t start = 0;
    while (start < list->size()) {
        // A last line without a newline makes find return npos; min turns that into the list's
        // size, so start then passes the end and the loop stops.
        const size_t end = std::min(list->find('\n', start), list->size());
        std::string line = unicode::trimmingWhitespace(std::string_view(*list).substr(start, end - start));
        start = end + 1;
        if (!line.empty() && !line.starts_with('#'))
            entries.push_back(std::move(line));
    }
    return entries;
}

// The Unicode space separators and the tab. Line breaks are not among them; extractURLString rules
// out newlines before it asks.
bool isSpaceSeparator(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool containsSpace(std::string_view text)
{
    size_t offset = 0;
    while (offset < text.size()) {
        const int32_t c = utf8::next(text, offset);
        // A negative value is no code point, so it is passed over before the cast.
        if (c >= 0 && isSpaceSeparator(static_cast<char32_t>(c)))
            return true;
    }
    return false;
}

bool isWebAddress(std::string_view text) { return text.starts_with("http://") || text.starts_with("https://"); }

// br, td and th are absent because the writer treats them separately.
bool isBlock(const std::string& tag)
{
    static const std::set<std::string, std::less<>> blocks { "address", "article", "aside", "blockquote", "dd", "div", "dl", "dt",
        "figcaption", "figure", "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "main", "nav", "ol", "p", "pre",
        "section", "table", "tr", "ul" };
    return blocks.contains(tag);
}

// Whether a space, a tab or a block's line break is added depends on how out ends at that moment,
// so the nodes of a document must be written in order into the same writer.
struct HtmlTextWriter {
    std::string out;

    // Ends the current line at most once. Nothing is added at the very start or after a newline,
    // so a div directly around a p gives one break and not two.
    void lineBreak()
    {
        while (out.ends_with(' '))
            out.pop_back();
        if (!out.empty() && !out.ends_with('\n'))
            out += '\n';
    }

    // Walks the tree depth first. The preformatted flag is handed down, so text at any depth
    // inside a pre keeps its spaces and newlines.
    void write(const HtmlNode& node, bool preformatted)
    {
        if (node.type() == HtmlNode::Type::text) {
            if (preformatted) {
                out += node.nodeText();
                return;
            }
            // A run of whitespace shrinks to one space, even when it spans several nodes, and
            // disappears at the start of a line: "a", space, newline, space, "b" comes out as "a
            // b".
            for (const char c : node.nodeText()) {
                const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
                if (!space)
                    out += c;
                else if (!out.empty() && !out.ends_with(' ') && !out.ends_with('\n'))
                    out += ' ';
            }
            return;
        }
        if (node.isElement()) {
            const std::string& tag = node.tagName();
            // The contents of these elements are not page text, so the whole subtree is left out.
            if (tag == "script" || tag == "style" || tag == "head" || tag == "template" || tag == "noscript")
                return;
            if (tag == "br") {
                // Unlike lineBreak, this adds a newline even after another one, so two br in a row
                // leave an empty line.
                while (out.ends_with(' '))
                    out.pop_back();
                out += '\n';
                return;
            }
            // The tab parts a cell from the one before it. The first cell of a later row gets
            // none, because its tr is a block and has just ended the line.
            if (tag == "td" || tag == "th") {
                if (!out.empty() && !out.ends_with('\n'))
                    out += '\t';
            }
            if (isBlock(tag))
                lineBreak();
            for (const auto& child : node.children())
                write(*child, preformatted || tag == "pre");
            if (isBlock(tag))
                lineBreak();
            return;
        }
        for (const auto& child : node.children())
            write(*child, preformatted);
    }
};

} // namespace

// The pointer leads into dataByType and holds only as long as that entry is neither removed nor
// replaced.
const std::string* PasteboardSnapshot::data(std::string_view type) const
{
    const auto found = dataByType.find(type);
    return found == dataByType.end() ? nullptr : &found->second;
}

// The result follows the order of the calls below, not the order offered: HTML, TIFF and PNG
// offered in that order give PNG, then HTML, with TIFF left out because one image is enough.
std::vector<std::string> PasteboardSnapshot::typesToRead(std::span<const std::string> offered)
{
    std::vector<std::string> types;
    const auto add = [&](std::string_view type) {
        if (contains(offered, type))
            types.emplace_back(type);
    };
    add(T::tolvinCanvasCards);
    add(T::uriList);
    // One image representation: the first in order of preference.
    for (const auto& [type, extension] : imageTypes) {
        if (contains(offered, type)) {
            types.emplace_back(type);
            break;
        }
    }
    add(T::tolvinMarkdown);
    for (const auto type : rtfTypes)
        add(type);
    add(T::html);
    return types;
}

std::vector<std::string> PasteboardSnapshot::dropTypesToRead(std::span<const std::string> offered)
{
    std::vector<std::string> types;
    for (const auto type : { T::tolvinBrowserInboxItem, T::tolvinFilesystemSidebarFiles }) {
        if (contains(offered, type))
            types.emplace_back(type);
    }
    for (auto& type : typesToRead(offered)) {
        // Copied canvas cards are read for a paste only, so a drop does not fetch them.
        if (type != T::tolvinCanvasCards)
            types.push_back(std::move(type));
    }
    // Text offered only as bytes of the generic type.
    if (contains(offered, T::octetStream) && !offersText(offered))
        types.emplace_back(T::octetStream);
    return types;
}

bool PasteboardSnapshot::isAcceptedDrop(std::span<const std::string> offered)
{
    const auto offersAny = [&](std::span<const std::string_view> types) {
        return std::ranges::any_of(types, [&](std::string_view type) { return contains(offered, type); });
    };
    static constexpr std::array<std::string_view, 4> ownTypes { T::linkImageDragPasteboardType, T::tolvinBrowserInboxItem,
        T::tolvinFilesystemSidebarFiles, T::uriList };
    if (offersAny(ownTypes))
        return true;
    if (std::ranges::any_of(offered, [](const std::string& type) { return type.starts_with("image/") || type.starts_with("text/"); }))
        return true;
    // Reached only when no offered type starts with "text/", so this adds the supported text types
    // that go by other names.
    return offersAny(ClipboardTypes::mimeTypes(ClipboardTypes::supportedTextPasteboardTypes()));
}

bool PasteboardSnapshot::offersLinkImageDrag() const
{
    return contains(offeredTypes, T::linkImageDragPasteboardType);
}

std::optional<std::vector<Uuid>> PasteboardSnapshot::browserInboxItemIDs() const
{
    const std::string* bytes = data(T::tolvinBrowserInboxItem);
    return bytes ? BrowserInboxDragPayloadCodec::ids(*bytes) : std::nullopt;
}

std::vector<std::filesystem::path> PasteboardSnapshot::readFileURLs() const
{
    if (const std::string* bytes = data(T::tolvinFilesystemSidebarFiles)) {
        // Only a payload that fails to decode falls through to the URI list.
        if (const auto paths = FilesystemSidebarDragPayloadCodec::urls(*bytes)) {
            std::vector<std::filesystem::path> resolved;
            for (const auto& path : *paths) {
                std::error_code error;
                // weakly_canonical resolves links in the part of the path that exists and accepts
                // a missing tail. On an error the path is kept as it came, so the file is not lost
                // from the drop.
                auto real = std::filesystem::weakly_canonical(path, error);
                resolved.push_back(error ? path : std::move(real));
            }
            return resolved;
        }
    }
    return fileURLs();
}

bool PasteboardSnapshot::offersText(std::span<const std::string> offered)
{
    return std::ranges::any_of(textTypes, [&](std::string_view type) { return contains(offered, type); });
}

// Wider than typesToRead: an image type outside the five listed above, such as WebP, passes here
// although its bytes are not read, since it can still arrive in decodedImagePNG.
bool PasteboardSnapshot::isCanvasPaste(std::span<const std::string> offered)
{
    // Any image type can be read as a decoded image.
    return !typesToRead(offered).empty() || offersText(offered)
        || std::ranges::any_of(offered, [](const std::string& type) { return type.starts_with("image/"); });
}

std::vector<std::filesystem::path> PasteboardSnapshot::fileURLs() const
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : uriListEntries(data(T::uriList))) {
        const auto url = Url::parse(entry);
        // Web addresses and entries that do not parse are left for urlString.
        if (!url || !url->isFileURL())
            continue;
        if (auto path = url->filePath())
            files.push_back(std::move(*path));
    }
    return files;
}

std::optional<std::string> PasteboardSnapshot::urlString() const
{
    for (const auto& entry : uriListEntries(data(T::uriList))) {
        const auto url = Url::parse(entry);
        // An entry that does not parse is returned as it stands, not skipped.
        if (!url || !url->isFileURL())
            return entry;
    }
    return std::nullopt;
}

std::optional<DroppedImageData> PasteboardSnapshot::readImageData() const
{
    for (const auto& [type, extension] : imageTypes) {
        // Empty bytes count as missing, so the next type gets its turn.
        if (const std::string* bytes = data(type); bytes && !bytes->empty())
            return DroppedImageData { *bytes, std::string(extension), std::string(ImagePayloads::droppedImageBaseName) };
    }
    if (decodedImagePNG && !decodedImagePNG->empty())
        return DroppedImageData { *decodedImagePNG, "png", std::string(ImagePayloads::droppedImageBaseName) };
    return std::nullopt;
}

std::optional<std::string> PasteboardSnapshot::readText() const
{
    // Bytes that are not valid UTF-8 are passed over as if the type were absent.
    if (const std::string* markdown = data(T::tolvinMarkdown); markdown && unicode::isValidUTF8(*markdown))
        return *markdown;
    // An empty plainText is still a value and ends the search here, ahead of RTF and HTML.
    if (plainText)
        return plainText;
    if (const std::string* bytes = data(T::octetStream); bytes && unicode::isValidUTF8(*bytes))
        return *bytes;
    for (const auto type : rtfTypes) {
        if (const std::string* rtf = data(type)) {
            if (auto text = RTFText::plainText(*rtf))
                return text;
        }
    }
    if (const std::string* html = data(T::html); html && unicode::isValidUTF8(*html))
        return htmlPlainText(*html);
    return std::nullopt;
}

std::optional<RichTextPayload> PasteboardSnapshot::readRichText() const
{
    // This text follows readText's order, so it may come from markdown or plain text while the RTF
    // below comes from another type; the two need not say the same.
    const std::optional<std::string> text = readText();
    for (const auto type : rtfTypes) {
        if (const std::string* rtf = data(type)) {
            // RTF bytes are handed on only when they decode to text; otherwise the next RTF type
            // and then the HTML are tried.
            if (auto rtfText = RTFText::plainText(*rtf))
                return RichTextPayload { text.value_or(*rtfText), *rtf };
        }
    }
    if (const std::string* html = data(T::html); html && unicode::isValidUTF8(*html)) {
        // The RTF is built from the extracted text and not from the markup, so the HTML's
        // formatting is not carried over.
        const std::string htmlText = htmlPlainText(*html);
        return RichTextPayload { text.value_or(htmlText), RTFText::fromPlainText(htmlText) };
    }
    if (text)
        return RichTextPayload { *text, std::nullopt };
    return std::nullopt;
}

std::optional<std::string> PasteboardSnapshot::extractURLString(std::string_view text)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty() || trimmed.find('\n') != std::string::npos)
        return std::nullopt;
    // Text that begins like a web address is settled here: with a space or tab inside it is taken
    // for prose, and no other form is tried.
    if (isWebAddress(trimmed))
        return containsSpace(trimmed) ? std::nullopt : std::optional(trimmed);
    if (trimmed.starts_with('<') && trimmed.ends_with('>') && trimmed.size() >= 2) {
        std::string inner = unicode::trimmingWhitespace(std::string_view(trimmed).substr(1, trimmed.size() - 2));
        if (isWebAddress(inner))
            return inner;
    }
    // The anchors demand that the link is the whole trimmed text, so a sentence that merely
    // contains a link gives nothing.
    static const Regex markdownLink = Regex::fixed(R"(^\[[^\]]+\]\(([^)]+)\)$)");
    try {
        if (const auto match = markdownLink.firstMatch(trimmed)) {
            std::string target = unicode::trimmingWhitespace(*match->group(1));
            if (isWebAddress(target))
                return target;
        }
    } catch (const RegexError&) {
    }
    return std::nullopt;
}

// Without a body the result is empty. The final trim removes the newline that a closing block
// leaves behind.
std::string PasteboardSnapshot::htmlPlainText(std::string_view html)
{
    const HtmlDocument document = HtmlDocument::parse(html);
    HtmlTextWriter writer;
    if (const HtmlNode* body = document.body())
        writer.write(*body, false);
    return unicode::trimmingWhitespace(writer.out);
}

} // namespace tolvin::desktop
