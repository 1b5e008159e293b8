// A drop on the canvas from outside the board: inbox items, files, an image, or text (a
// table, a link or a markdown card), read in that order; the first kind the drop holds
// decides. A drop of nothing readable is refused and changes nothing.
#include "Model/Kit/ModalRunner.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Model/Utilities/MarkdownTableParser.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/PDFSliderImport.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

// The width a dropped text card takes while a chat is open: the sidebar's width less 32, so 400
// gives 368. With no chat open, or a sidebar of 32 or less, the card keeps its initial size.
std::optional<double> CanvasViewModel::preferredMarkdownDropCardWidth() const
{
    if (!activeChatCardId.get())
        return std::nullopt;
    const double width = chatSidebarWidth() - 32;
    return width > 0 ? std::optional(width) : std::nullopt;
}

bool CanvasViewModel::performExternalDrop(const PasteboardSnapshot& pasteboard, Point point, const std::optional<Uuid>& folderTarget,
    BrowserInboxStore* inboxStore, ModalRunner& modals)
{
    // The image card of a link image is made by the drag's source when the drag ends.
    if (pasteboard.offersLinkImageDrag())
        return true;
    if (inboxStore) {
        // Once the drop carries inbox ids it is taken as an inbox drop and accepted, even if none
        // of the items could be placed.
        if (const auto ids = pasteboard.browserInboxItemIDs()) {
            dropBrowserInboxItems(*ids, *inboxStore, point, folderTarget);
            return true;
        }
    }
    if (auto files = pasteboard.readFileURLs(); !files.empty()) {
        // Files need the scheduler. Without it the drop is refused here and is not tried as an
        // image or text.
        if (!m_taskScheduler)
            return false;
        // The import runs as a task whose handle is kept in m_fileDrops. Returning true means that
        // it was started, not that its cards exist yet.
        m_fileDrops.push_back(m_taskScheduler->start(PDFSliderImport::handleFileDrop(std::move(files), point, *this, modals, folderTarget)));
        return true;
    }
    if (const auto image = pasteboard.readImageData()) {
        // An image that cannot be imported does not end the drop; the text, if there is any, is
        // tried next.
        if (const auto resource = importResource(image->data, image->baseName, image->pathExtension)) {
            addCard(Url::fromFilePath(*resource), point, false, true, true);
            moveDroppedCardIntoFolder(folderTarget);
            return true;
        }
    }
    const auto payload = pasteboard.readRichText();
    if (!payload)
        return false;
    const std::string text = unicode::trimmingWhitespace(payload->text);
    if (text.empty())
        return false;
    // The drop counts as accepted even when no card was made, as for a link that does not parse.
    // The folder move is then skipped, because it would act on whatever was selected before.
    if (addDroppedTextCard(payload->text, text, payload->rtfData, point))
        moveDroppedCardIntoFolder(folderTarget);
    return true;
}

void CanvasViewModel::dropBrowserInboxItems(const std::vector<Uuid>& ids, BrowserInboxStore& store, Point point,
    const std::optional<Uuid>& folderTarget)
{
    std::vector<BrowserInboxItemRecord> records;
    for (const auto& id : ids) {
        // An item the store does not hand out is left out here, and is neither completed nor
        // restored below.
        if (auto record = store.beginMaterialization(id))
            records.push_back(std::move(*record));
    }
    if (records.empty())
        return;
    std::set<Uuid> materialized;
    bool placedAlone = false;
    if (records.size() == 1) {
        if (materializeBrowserInboxItem(records.front(), point, true, false, true)) {
            materialized.insert(records.front().id);
            placedAlone = true;
        }
    }
    // Several items are placed as a batch. A single item whose own placement failed also comes
    // here for a second try.
    if (!placedAlone) {
        for (const auto& [itemId, cardId] : materializeBrowserInboxItems(records, point, 0))
            materialized.insert(itemId);
    }
    if (!materialized.empty() && folderTarget)
        moveSelectedCards(folderTarget, true);
    // Each record that was begun is settled one way or the other: placed items are completed, the
    // rest are given back to the store. A return between the begin loop and this one would leave
    // records begun but unsettled.
    for (const auto& record : records) {
        if (materialized.contains(record.id))
            store.completeMaterialization(record.id);
        else
            store.restoreAfterMaterializationFailure(record.id);
    }
}

bool CanvasViewModel::addDroppedTextCard(const std::string& untrimmed, const std::string& text, const std::optional<std::string>& rtfData,
    Point point)
{
    // The table parser gets the text as it was dropped, while the link check and the document card
    // use the trimmed text.
    if (auto table = MarkdownTableParser::extractStandaloneTable(untrimmed)) {
        addTableCard(std::move(table->columns), std::move(table->rows), false, point, false, true);
        return true;
    }
    if (const auto link = PasteboardSnapshot::extractURLString(text)) {
        const auto url = Url::parse(*link);
        if (!url) {
            // The message left here is the sign of failure, since performExternalDrop still
            // reports the drop as accepted.
            urlCardLoadingError = "Invalid URL: " + *link;
            return false;
        }
        addCard(*url, point, true, true, false);
        return true;
    }
    CardData::Parameters parameters;
    parameters.richText = text;
    CardData data = CardData::create(CardKind::richText, extractTitle(text).value_or(""), std::move(parameters));
    if (rtfData && !rtfData->empty())
        data.setRichTextRTFData(std::vector<uint8_t>(rtfData->begin(), rtfData->end()));
    data.setRichTextBackgroundColor(CodableColor { 1, 1, 1, 1 });
    Size size = initialRichTextSize(data, true);
    if (const auto preferred = preferredMarkdownDropCardWidth()) {
        size.width = std::max(*preferred, 30.0);
        // The text is measured 24 narrower than the card. For a card 368 wide that is 344; a
        // measured height of 100.4 becomes 124.4 with the same allowance and is rounded up to 125.
        const double contentWidth = std::max(size.width - 24, 1.0);
        const double laidOut
            = hooks.measureRichTextHeight ? hooks.measureRichTextHeight(std::string(measuredTextPrefix(text)), contentWidth) : size.height - 24;
        // Without a measuring hook the 24 taken off above is added back here, so the initial
        // height returns, rounded up and held between 30 and 500.
        size.height = std::clamp(std::ceil(laidOut + 24), 30.0, 500.0);
    }
    // The drop point becomes the card's centre: a card of 368 by 125 dropped at (500, 300) starts
    // at (316, 237.5).
    const Point origin { point.x - size.width / 2, point.y - size.height / 2 };
    CanvasCard placed(std::move(data), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    commitCreatedCard(std::move(placed), { "Add Document" });
    applyFolderLayoutIfNeeded(currentFolderId.get());
    return true;
}

// Moves the current selection rather than a named card, so it has to follow directly on the step
// that added the card, before the selection changes.
void CanvasViewModel::moveDroppedCardIntoFolder(const std::optional<Uuid>& folderTarget)
{
    if (folderTarget)
        moveSelectedCards(folderTarget, true);
}

} // namespace tolvin::desktop
