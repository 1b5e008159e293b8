// Card actions that ask the canvas views for work they do themselves (a text card run as a
// prompt, HTML cards and groups exported), and grouping the selection.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Markdown/MarkdownBlankLineContract.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

// Most of this code turns a card action into a notification whose payload names the cards or holds
// the prompt; the export or run itself happens with whoever receives it. Each request first works
// out its targets and posts nothing when they do not fit. Grouping differs in that it changes the
// board directly and then moves the selection to the new group.
void CanvasViewModel::dispatchRunDocumentAction(const std::vector<Uuid>& targets)
{
    for (const Uuid& id : targets) {
        const CanvasCard* found = card(id);
        if (!found || found->card.kind != CardKind::richText)
            continue;
        // Markers go before the trimming, so a card made of nothing but blank-line markers counts
        // as empty.
        const std::string prompt
            = unicode::trimmingWhitespace(substrings::replacingAll(found->card.richText(), MarkdownBlankLineContract::marker, ""));
        // Only the first text card among the targets is considered. If it is blank the request
        // ends, and later text cards are not tried.
        if (prompt.empty())
            return;
        m_notificationCenter.post(CanvasNotifications::runRichTextCardPromptRequest, nullptr,
            { { CanvasNotifications::Key::prompt, prompt }, { CanvasNotifications::Key::point, found->position } });
        return;
    }
}

void CanvasViewModel::requestHTMLPDFExport()
{
    auto ids = actionCardIdsForSelection();
    if (ids.empty())
        return;
    m_notificationCenter.post(CanvasNotifications::htmlCardPDFExportRequested, nullptr, { { CanvasNotifications::Key::cardIds, UuidList(std::move(ids)) } });
}

// Returns ids only for two or more cards that are all groups: two groups and a text card give an
// empty list, not the two groups. A single group goes through requestGroupExport.
std::vector<Uuid> CanvasViewModel::selectedGroupIdsForPDFExport() const
{
    const CanvasCardList selected = actionCardsForSelection();
    if (selected.size() < 2 || !std::ranges::all_of(selected, [](const auto& card) { return card->card.isGroupNode(); }))
        return {};
    std::vector<Uuid> ids;
    for (const auto& card : selected)
        ids.push_back(card->id);
    return ids;
}

void CanvasViewModel::requestGroupExport(GroupExportRequestFormat format)
{
    // Empty unless exactly one card is selected and it is a group.
    const auto groupId = selectedGroupIdIfAny();
    if (!groupId)
        return;
    const auto& name = format == GroupExportRequestFormat::pdf ? CanvasNotifications::groupCardPDFExportRequested
                                                               : CanvasNotifications::groupCardImageExportRequested;
    m_notificationCenter.post(name, nullptr, { { CanvasNotifications::Key::groupId, *groupId } });
}

void CanvasViewModel::requestSelectedGroupsPDFExport()
{
    auto ids = selectedGroupIdsForPDFExport();
    if (ids.empty())
        return;
    m_notificationCenter.post(CanvasNotifications::selectedGroupsPDFExportRequested, nullptr,
        { { CanvasNotifications::Key::groupIds, UuidList(std::move(ids)) } });
}

void CanvasViewModel::createGroupFromSelection(FolderLayout layout, std::optional<int64_t> gridColumnCount)
{
    if (selectedCardIds().size() < 2)
        return;
    // If no group comes back, the selection stays as it was.
    if (const auto group = createAutoLayoutGroup("Group", selectedCardIds(), layout, gridColumnCount, FolderAppearance::opaque))
        setSelectedCardIds({ *group });
}

} // namespace tolvin::desktop
