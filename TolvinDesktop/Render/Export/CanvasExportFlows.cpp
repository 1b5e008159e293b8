/*
 * Runs the canvas's exports as coroutines: ask for a destination, render, encode, write the file,
 * then report. Group exports fetch a page's images, lay the page out, capture its cards one by one
 * and compose them; HTML exports print each card to its own PDF. Errors end in an alert, while
 * cards that fail on a page that still renders are collected and named in a warning after the file
 * is written. The canvas can change or go away at each wait, so the view model is looked up again
 * rather than held across one.
 */
#include "Render/Export/CanvasExportFlows.hpp"

#include "Model/Utilities/ExportFileNameSuggestions.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/FileSystem.hpp"
#include "Render/Export/ExportDocuments.hpp"
#include "Render/Export/ExportNames.hpp"
#include "Render/Export/GroupExportFrame.hpp"
#include "Render/Images/SnapshotImageDependencies.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace tolvin::desktop {

namespace {

constexpr const char* warningsTitle = "Export Completed With Warnings";
constexpr const char* pdfFailedTitle = "PDF Export Failed";

std::string titleOf(GroupExportFormat format)
{
    return format == GroupExportFormat::image ? "Image Export Failed" : pdfFailedTitle;
}

// The separator goes in only once the text is non-empty, so leading empty parts add none: "A" and
// "B" with ", " give "A, B".
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

std::vector<std::string> sortedUnique(std::vector<std::string> names)
{
    // unique removes only neighbouring duplicates, so the sort has to come first: B, A, B becomes
    // A, B.
    std::ranges::sort(names);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Pages that cannot be encoded are left out, so callers compare the result's size with the number
// of pages to detect a failure.
std::vector<std::string> pdfPages(const std::vector<GroupExportRenderResult>& pages)
{
    std::vector<std::string> datas;
    for (const auto& page : pages)
        if (auto data = pdfPageData(*page.image))
            datas.push_back(std::move(*data));
    return datas;
}

} // namespace

CanvasExportFlows::CanvasExportFlows(CanvasExportServices services)
    : m_services(std::move(services))
{
}

// Each side is raised to the minimum on its own, so a wide but very short card keeps its width and
// only gains height.
Size CanvasExportFlows::htmlPageSize(const CanvasCard& card)
{
    return { std::max(card.actualWidth, minimumHTMLPageSide), std::max(card.actualHeight, minimumHTMLPageSide) };
}

// Without a scheduler the task is dropped and the command does nothing.
void CanvasExportFlows::start(Task<void> task)
{
    if (m_services.scheduler)
        m_services.scheduler->start(std::move(task));
}

void CanvasExportFlows::beginGroupExport(const CanvasCard& group, GroupExportFormat format, const std::filesystem::path& projectURL)
{
    // The chooseAndRun coroutines take their parameters by value, because they outlive this call
    // and the caller's references. Turning those parameters into references would leave them
    // dangling after the first wait.
    start(chooseAndRunGroupExport(group, format, projectURL));
}

void CanvasExportFlows::beginSelectedGroupsPDFExport(const std::vector<CanvasCard>& groups, const std::filesystem::path& projectURL)
{
    start(chooseAndRunSelectedGroups(groups, projectURL));
}

void CanvasExportFlows::beginHTMLPDFExport(const std::vector<CanvasCard>& cards, const std::filesystem::path& projectURL)
{
    start(chooseAndRunHTML(cards, projectURL));
}

// Gives the chosen path, or nothing both when the user cancels and when there is no modal service;
// callers stop quietly in either case.
Task<std::optional<std::filesystem::path>> CanvasExportFlows::chooseDestination(std::string suggestedName, GroupExportFormat format)
{
    if (!m_services.modals)
        co_return std::nullopt;
    const bool image = format == GroupExportFormat::image;
    SavePanel panel;
    panel.prompt = "Export";
    panel.proposedName = suggestedName + (image ? ".png" : ".pdf");
    panel.allowedContentTypes = { image ? "image/png" : "application/pdf" };
    auto choosing = m_services.modals->chooseSaveDestination(std::move(panel));
    const auto answer = co_await std::move(choosing);
    if (!answer)
        co_return std::nullopt;
    co_return answer->url;
}

// Finishes once the alert has been answered. Without a modal service it returns at once, so the
// export's outcome goes unreported.
Task<void> CanvasExportFlows::alert(std::string title, std::string message)
{
    if (!m_services.modals)
        co_return;
    auto showing = m_services.modals->run(Alert { Alert::Style::warning, std::move(title), std::move(message), { "OK" } });
    co_await std::move(showing);
}

// The result is inverted: nothing means the file was written, and a string is the error text to
// show. Exceptions are turned into text here so that callers can await an alert, which is not
// allowed inside a catch block.
std::optional<std::string> CanvasExportFlows::write(const std::filesystem::path& destination, const std::string& bytes)
{
    try {
        FileSystem::writeFileAtomically(destination, bytes);
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

Task<void> CanvasExportFlows::chooseAndRunGroupExport(CanvasCard group, GroupExportFormat format, std::filesystem::path projectURL)
{
    auto choosing = chooseDestination(ExportFileNameSuggestions::suggestedGroupExportName(group), format);
    const auto destination = co_await std::move(choosing);
    if (!destination)
        co_return;
    // Only the id goes on. The group passed in serves for the suggested name, while the exported
    // cards are read from the view model after the panel closes, so edits made in the meantime are
    // included.
    auto running = runGroupExport(group.id, format, std::move(projectURL), *destination);
    co_await std::move(running);
}

Task<void> CanvasExportFlows::chooseAndRunSelectedGroups(std::vector<CanvasCard> groups, std::filesystem::path projectURL)
{
    const std::string name = groups.size() == 1 ? ExportFileNameSuggestions::suggestedGroupExportName(groups.front()) : std::string("Groups");
    auto choosing = chooseDestination(name, GroupExportFormat::pdf);
    const auto destination = co_await std::move(choosing);
    if (!destination)
        co_return;
    std::vector<Uuid> ids;
    for (const auto& group : groups)
        ids.push_back(group.id);
    auto running = runSelectedGroupsPDFExport(std::move(ids), std::move(projectURL), *destination);
    co_await std::move(running);
}

Task<void> CanvasExportFlows::chooseAndRunHTML(std::vector<CanvasCard> cards, std::filesystem::path projectURL)
{
    // Pointers into cards, used only for the suggested name before cards is moved on below.
    std::vector<const CanvasCard*> named;
    for (const auto& card : cards)
        named.push_back(&card);
    auto choosing = chooseDestination(ExportFileNameSuggestions::suggestedPDFExportName(named), GroupExportFormat::pdf);
    const auto destination = co_await std::move(choosing);
    if (!destination)
        co_return;
    // Unlike the group exports, this passes on the cards copied when the command began, so later
    // edits to them on the canvas are not picked up.
    auto running = runHTMLPDFExport(std::move(cards), std::move(projectURL), *destination);
    co_await std::move(running);
}

Task<void> CanvasExportFlows::prefetchGroupExportImagesIfNeeded(CanvasCardList page)
{
    // Used only before the wait below. With no view model, or an empty project path, projectRoot
    // stays unset.
    const CanvasViewModel* model = m_services.viewModel ? m_services.viewModel() : nullptr;
    // A link card's local image is read only inside the project, as its painter reads it.
    std::optional<std::filesystem::path> projectRoot;
    if (model && !model->projectURL().empty())
        projectRoot = model->projectURL();
    std::vector<std::string> urls;
    for (const auto& card : page)
        for (std::string& url : snapshotImageDependencies(*card, projectRoot))
            urls.push_back(std::move(url));
    auto fetching = prefetchSnapshotImages(m_services.images, std::move(urls), imagePrefetchWait);
    co_await std::move(fetching);
}

// Renders one page, or gives nothing when the group is not on it, the canvas is gone, no layout
// results or the group's own frame fails. The failure of another card does not stop the page.
Task<std::optional<GroupExportRenderResult>> CanvasExportFlows::renderGroupExportPage(CanvasCardList page, Uuid groupId,
    std::filesystem::path projectURL)
{
    const bool holdsGroup = std::ranges::any_of(page, [&groupId](const SharedCanvasCard& card) { return card->id == groupId && card->card.isGroupNode(); });
    if (!holdsGroup)
        co_return std::nullopt;
    auto fetching = prefetchGroupExportImagesIfNeeded(page);
    co_await std::move(fetching);
    // Read after the wait: the canvas may have gone, and shadow support may depend on
    // an image that just arrived.
    const CanvasViewModel* model = m_services.viewModel ? m_services.viewModel() : nullptr;
    if (!model)
        co_return std::nullopt;
    const double windowScale = m_services.windowScale ? m_services.windowScale() : 2.0;
    const auto layout = GroupExportPageLayout::make(page, groupId, windowScale, m_services.supportsShadow);
    if (!layout)
        co_return std::nullopt;
    // Worked out once for the whole page, before the first card is captured; a group with an entry
    // here does not consult the live board in the loop.
    const auto overrides = groupExportSliderStatusOverrides(page, *model);
    // Holds one entry per layout card in the same order, empty where a capture failed: a group, a
    // failed card and a good one give bitmap, empty, bitmap. Skipping the empty entry would shift
    // the later bitmaps to the wrong cards.
    std::vector<SharedSnapshotBitmap> bitmaps;
    for (const auto& placed : layout->cards) {
        const CanvasCard& card = *placed.card;
        SharedSnapshotBitmap bitmap;
        // Groups are handled before the kind is looked at, so a group is drawn as a frame and does
        // not reach the card painters.
        if (card.card.isGroupNode()) {
            // The board may have changed while an earlier card was captured.
            const CanvasViewModel* live = m_services.viewModel();
            const auto found = overrides.find(card.id);
            std::optional<GroupSliderStatus> status = found != overrides.end() ? std::optional(found->second) : std::nullopt;
            if (!status && live)
                status = live->groupSliderStatus(card.id);
            bitmap = renderGroupExportFrame(card, layout->scale, status);
        } else if (card.card.kind == CardKind::html) {
            if (m_services.captureHTMLCard) {
                auto capturing = m_services.captureHTMLCard(card, projectURL, layout->scale);
                bitmap = co_await std::move(capturing);
            }
        } else if (m_services.renderCard) {
            bitmap = m_services.renderCard(card, layout->scale);
        }
        // Without its frame the group's page is given up; an empty bitmap for another card is
        // passed on to the composition.
        if (!bitmap && card.id == groupId)
            co_return std::nullopt;
        bitmaps.push_back(std::move(bitmap));
    }
    co_return composeGroupExportPage(*layout, groupId, bitmaps);
}

Task<std::vector<GroupExportRenderResult>> CanvasExportFlows::renderGroupExportPages(Uuid groupId, std::filesystem::path projectURL)
{
    std::vector<GroupExportRenderResult> results;
    const CanvasViewModel* model = m_services.viewModel ? m_services.viewModel() : nullptr;
    if (!model)
        co_return results;
    // The list of pages is taken before the first wait, so cards added or removed during rendering
    // do not change which pages are visited.
    const std::vector<CanvasCardList> pages = model->exportRenderableCardPages(groupId);
    for (const auto& page : pages) {
        auto rendering = renderGroupExportPage(page, groupId, projectURL);
        auto result = co_await std::move(rendering);
        if (result)
            results.push_back(std::move(*result));
    }
    co_return results;
}

// Exports one group. An image is a single page with all the renderable cards, while a PDF uses the
// model's division into pages. Nothing is written unless rendering and encoding succeed, and each
// failure ends with one alert.
Task<void> CanvasExportFlows::runGroupExport(Uuid groupId, GroupExportFormat format, std::filesystem::path projectURL,
    std::filesystem::path destination)
{
    const CanvasViewModel* model = m_services.viewModel ? m_services.viewModel() : nullptr;
    if (!model)
        co_return;
    const std::string title = titleOf(format);
    std::string document;
    std::vector<std::string> failedNames;
    if (format == GroupExportFormat::image) {
        // The model pointer is last used here, before the wait; on return it may no longer be
        // valid.
        auto rendering = renderGroupExportPage(model->exportRenderableCards(groupId), groupId, projectURL);
        const auto page = co_await std::move(rendering);
        if (!page) {
            auto showing = alert(title, "Could not render the selected group.");
            co_await std::move(showing);
            co_return;
        }
        const auto png = pngData(*page->image);
        if (!png) {
            auto showing = alert(title, "Could not encode the exported group.");
            co_await std::move(showing);
            co_return;
        }
        document = *png;
        failedNames = page->failedCardNames;
    } else {
        auto rendering = renderGroupExportPages(groupId, projectURL);
        const auto pages = co_await std::move(rendering);
        if (pages.empty()) {
            auto showing = alert(title, "Could not render the selected group.");
            co_await std::move(showing);
            co_return;
        }
        const std::vector<std::string> datas = pdfPages(pages);
        std::optional<std::string> joinedDocument;
        // All or nothing: if one of three rendered pages cannot be encoded, no document is made. A
        // single page is already a complete PDF and skips the joining.
        if (datas.size() == pages.size())
            joinedDocument = datas.size() == 1 ? std::optional(datas.front()) : combinePDFPages(datas);
        if (!joinedDocument) {
            auto showing = alert(title, "Could not encode the exported group.");
            co_await std::move(showing);
            co_return;
        }
        document = std::move(*joinedDocument);
        for (const auto& page : pages)
            failedNames.insert(failedNames.end(), page.failedCardNames.begin(), page.failedCardNames.end());
        // A card can fail on several pages, so its name is reduced to one mention before it is
        // counted and listed.
        failedNames = sortedUnique(std::move(failedNames));
    }
    if (const auto failure = write(destination, document)) {
        auto showing = alert(title, "Could not save export.\n\n" + *failure);
        co_await std::move(showing);
        co_return;
    }
    // Reached only after the file has been saved, so this is a warning and not a failure.
    if (!failedNames.empty()) {
        auto showing = alert(warningsTitle, "Exported the group, but " + std::to_string(failedNames.size()) + " card(s) failed to render:\n"
                + joined(failedNames, ", "));
        co_await std::move(showing);
    }
}

Task<void> CanvasExportFlows::runSelectedGroupsPDFExport(std::vector<Uuid> groupIds, std::filesystem::path projectURL,
    std::filesystem::path destination)
{
    const CanvasViewModel* model = m_services.viewModel ? m_services.viewModel() : nullptr;
    if (!model)
        co_return;
    // Copies the groups before the first wait, so names and lookups below do not depend on the
    // model staying alive.
    std::unordered_map<Uuid, CanvasCard> groups;
    for (const auto& card : model->cards())
        if (card->card.isGroupNode())
            groups.emplace(card->id, *card);
    std::vector<std::string> datas;
    std::vector<std::string> failedGroups;
    std::vector<std::string> partialFailures;
    for (const Uuid& id : groupIds) {
        const auto found = groups.find(id);
        // A group deleted since the selection was made is skipped without being reported as
        // failed.
        if (found == groups.end())
            continue;
        const std::string name = groupExportDisplayName(found->second);
        auto rendering = renderGroupExportPages(id, projectURL);
        const auto pages = co_await std::move(rendering);
        const std::vector<std::string> pageDatas = pdfPages(pages);
        // A group goes in with all its rendered pages or not at all, and the loop carries on with
        // the next. If A gives two pages, B fails and C gives one page with a failed card, the
        // document has three pages and the warning names B and C.
        if (pages.empty() || pageDatas.size() != pages.size()) {
            failedGroups.push_back(name);
            continue;
        }
        datas.insert(datas.end(), pageDatas.begin(), pageDatas.end());
        std::vector<std::string> failedNames;
        for (const auto& page : pages)
            failedNames.insert(failedNames.end(), page.failedCardNames.begin(), page.failedCardNames.end());
        failedNames = sortedUnique(std::move(failedNames));
        if (!failedNames.empty())
            partialFailures.push_back(name + ": " + joined(failedNames, ", "));
    }
    if (datas.empty()) {
        auto showing = alert(pdfFailedTitle, "Could not render the selected group(s) to PDF.");
        co_await std::move(showing);
        co_return;
    }
    // writePDFPages takes references, so datas and destination must stay alive in this frame until
    // the wait is over.
    auto writing = writePDFPages(datas, destination);
    const bool written = co_await std::move(writing);
    // The reason has already been shown by writePDFPages; a second alert here would repeat it.
    if (!written)
        co_return;
    std::vector<std::string> sections;
    if (!failedGroups.empty())
        sections.push_back("Failed groups: " + joined(failedGroups, ", "));
    if (!partialFailures.empty())
        sections.push_back("Groups with partial card render failures:\n" + joined(partialFailures, "\n"));
    if (!sections.empty()) {
        auto showing = alert(warningsTitle, joined(sections, "\n\n"));
        co_await std::move(showing);
    }
}

// Joins the pages into one document and writes it, or says in an alert why not; true
// when written.
Task<bool> CanvasExportFlows::writePDFPages(const std::vector<std::string>& pages, const std::filesystem::path& destination)
{
    // Both callers return early when there are no pages, so this list holds at least one. A single
    // page is written unchanged.
    const std::optional<std::string> document = pages.size() == 1 ? std::optional(pages.front()) : combinePDFPages(pages);
    if (!document) {
        auto showing = alert(pdfFailedTitle, "Could not combine the exported PDF pages.");
        co_await std::move(showing);
        co_return false;
    }
    if (const auto failure = write(destination, *document)) {
        auto showing = alert(pdfFailedTitle, "Could not save PDF.\n\n" + *failure);
        co_await std::move(showing);
        co_return false;
    }
    co_return true;
}

// Prints the cards in the order given, each adding one PDF to the document. A card that fails does
// not stop the others; the export is abandoned only when none of them succeeds.
Task<void> CanvasExportFlows::runHTMLPDFExport(std::vector<CanvasCard> cards, std::filesystem::path projectURL, std::filesystem::path destination)
{
    std::vector<std::string> pages;
    std::vector<std::string> failedNames;
    std::vector<std::string> lateNames;
    for (const auto& card : cards) {
        HTMLCardPrintout printout;
        if (m_services.printHTMLCard) {
            auto printing = m_services.printHTMLCard(card, projectURL, htmlPageSize(card));
            printout = co_await std::move(printing);
        }
        // An empty PDF counts as a failure, since it would add nothing that can be joined.
        if (printout.pdf && !printout.pdf->empty()) {
            pages.push_back(std::move(*printout.pdf));
            // A card printed before it was ready stays in the document and is only named in the
            // warning.
            if (!printout.wasReady)
                lateNames.push_back(htmlExportDisplayName(card));
        } else {
            failedNames.push_back(htmlExportDisplayName(card));
        }
    }
    if (pages.empty()) {
        auto showing = alert(pdfFailedTitle, "Could not render the selected HTML card(s) to PDF.");
        co_await std::move(showing);
        co_return;
    }
    auto writing = writePDFPages(pages, destination);
    const bool written = co_await std::move(writing);
    if (!written)
        co_return;
    std::vector<std::string> sections;
    // With five cards of which one failed, this reads "Exported 4 page(s), but 1 card(s) failed"
    // and then the name.
    if (!failedNames.empty())
        sections.push_back("Exported " + std::to_string(pages.size()) + " page(s), but " + std::to_string(failedNames.size())
            + " card(s) failed:\n" + joined(failedNames, ", "));
    if (!lateNames.empty())
        sections.push_back("Exported before the page reported ready: " + joined(lateNames, ", "));
    if (!sections.empty()) {
        auto showing = alert(warningsTitle, joined(sections, "\n\n"));
        co_await std::move(showing);
    }
}

} // namespace tolvin::desktop
