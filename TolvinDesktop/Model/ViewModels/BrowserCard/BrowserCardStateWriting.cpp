/*
 * Fills a copy of the card and returns it, leaving the caller's card unchanged; an absent or empty
 * page title keeps whatever non-blank title the card already has.
 */
#include "Model/ViewModels/BrowserCard/BrowserCardStateWriting.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

CardData cardWithNavigationState(CardData card, const BrowserCardNavigationState& state)
{
    card.setBrowserURL(state.currentURL);
    card.setBrowserPageTitle(state.pageTitle);
    card.setBrowserLastError(state.lastError);
    if (state.pageTitle && !state.pageTitle->empty())
        card.title = *state.pageTitle;
    else if (unicode::trimmingWhitespace(card.title).empty())
        card.title = BrowserCardTitle::title(state.currentURL);
    return card;
}

} // namespace tolvin::desktop
