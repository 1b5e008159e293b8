// The board's agent guide: one text card whose markdown every new chat of the board
// carries as its standing instruction. Only the card's id is stored.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// Stands in text-card markdown for an empty line.
constexpr std::string_view blankLineMarker = "<!--tolvin:blank-line:v1-->";

} // namespace

std::optional<Uuid> CanvasViewModel::resolvedBoardAgentGuideCardId(const std::optional<Uuid>& from) const
{
    const CanvasCard* guide = from ? card(*from) : nullptr;
    return guide && guide->card.kind == CardKind::richText ? from : std::nullopt;
}

std::optional<CanvasCard> CanvasViewModel::resolvedBoardAgentGuideCard() const
{
    const auto id = resolvedBoardAgentGuideCardId(boardAgentGuideCardId());
    return id ? std::optional(*card(*id)) : std::nullopt;
}

bool CanvasViewModel::isBoardAgentGuideCard(const Uuid& cardId) const
{
    return boardAgentGuideCardId() == cardId;
}

std::optional<std::string> CanvasViewModel::boardAgentGuideMarkdown() const
{
    const auto guide = resolvedBoardAgentGuideCard();
    if (!guide)
        return std::nullopt;
    return unicode::trimmedUnlessBlank(substrings::replacingAll(guide->card.richText(), blankLineMarker, ""));
}

void CanvasViewModel::setBoardAgentGuide(const std::optional<Uuid>& cardId)
{
    setBoardAgentGuideCardId(resolvedBoardAgentGuideCardId(cardId));
}

} // namespace tolvin::desktop
