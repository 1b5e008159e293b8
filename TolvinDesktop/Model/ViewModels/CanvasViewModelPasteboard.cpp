// A paste on the canvas that no text view took: the first usable kind of clipboard content
// becomes cards, in a fixed order of preference.
#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Utilities/MarkdownTableParser.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Tries the kinds of clipboard content in turn, from the app's own cards through files, a picture
// and an address to plain text, and stops at the first that yields a card. Content that cannot be
// used falls through to the next kind. The size limit concerns text alone, so addCardFromClipboard
// asks pasteRefusal only once the other kinds are used up. megabytes words the sizes for the
// refusal message.
std::string megabytes(size_t bytes)
{
    // Adding half a megabyte before the shift rounds to the nearest tenth. 1572864 bytes give 15
    // tenths and "1.5 MB"; a whole number is shown without a decimal.
    const size_t tenths = (bytes * 10 + (size_t(1) << 19)) >> 20;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " MB";
}

} // namespace

std::optional<std::string> CanvasViewModel::pasteRefusal(const PasteboardSnapshot& pasteboard)
{
    // nullopt means no objection. Content of these kinds is tried before text, so the length of
    // any text beside it does not matter.
    if (pasteboard.data(ClipboardTypes::tolvinCanvasCards) || !pasteboard.fileURLs().empty() || pasteboard.readImageData()
        || pasteboard.urlString())
        return std::nullopt;
    // The longest text form counts, not the sum, since the forms may carry the same content. A
    // text exactly at the limit passes.
    size_t largest = pasteboard.plainText ? pasteboard.plainText->size() : 0;
    for (const auto& [type, data] : pasteboard.dataByType) {
        if (type.starts_with("text/") || type == ClipboardTypes::tolvinMarkdown)
            largest = std::max(largest, data.size());
    }
    if (largest <= maximumPastedTextBytes)
        return std::nullopt;
    return "The text on the clipboard is too large to paste as a card (" + megabytes(largest) + "; at most " + megabytes(maximumPastedTextBytes)
        + ").";
}

bool CanvasViewModel::addCardFromClipboard(const PasteboardSnapshot& pasteboard, Point near, bool useLLM, bool placeAtCenter,
    const std::optional<std::string>& urlOpenMethodOverride)
{
    if (const std::string* json = pasteboard.data(ClipboardTypes::tolvinCanvasCards)) {
        if (auto clipboardCards = CanvasClipboardCard::decodeArray(*json); clipboardCards && !clipboardCards->empty()) {
            pasteCards(*clipboardCards, near);
            return true;
        }
    }

    bool madeFileCard = false;
    const auto files = pasteboard.fileURLs();
    for (size_t index = 0; index < files.size(); ++index) {
        // The step follows the file's index, so a file that makes no card leaves a gap: the third
        // lands 80 further either way.
        const double step = 40.0 * static_cast<double>(index);
        // The call runs for each file even after a success, and one card is enough for the paste
        // to count.
        madeFileCard |= ingestDroppedLocalPathURL(files[index], { near.x + step, near.y + step }, true, true).has_value();
    }
    if (madeFileCard)
        return true;

    if (const auto image = pasteboard.readImageData()) {
        // If the picture cannot be stored, the paste goes on to the address and then the text.
        if (const auto stored = importResource(image->data, image->baseName, image->pathExtension)) {
            addCard(Url::fromFilePath(*stored), near, false, placeAtCenter, true);
            return true;
        }
    }

    if (const auto address = pasteboard.urlString()) {
        if (const auto url = Url::parse(*address)) {
            addCard(url->string(), near, useLLM, placeAtCenter, true, urlOpenMethodOverride);
            return true;
        }
    }

    if (pasteRefusal(pasteboard))
        return false;
    const auto richText = pasteboard.readRichText();
    if (!richText)
        return false;
    const std::string text = unicode::trimmingWhitespace(richText->text);
    if (text.empty())
        return false;
    // Comes before the address search, so text that parses as a table is not reduced to a link.
    if (const auto table = MarkdownTableParser::extractStandaloneTable(text)) {
        addTableCard(table->columns, table->rows, false, near, true, placeAtCenter);
        return true;
    }
    if (const auto address = PasteboardSnapshot::extractURLString(text)) {
        addCard(*address, near, useLLM, placeAtCenter, true, urlOpenMethodOverride);
        return true;
    }
    // The text is trimmed, while the formatted data beside it is passed on as it was read.
    addRichTextCard(text, richText->rtfData, near, true, placeAtCenter, RichTextSizingMode::adaptToContent, std::nullopt, std::nullopt,
        std::nullopt);
    return true;
}

} // namespace tolvin::desktop
