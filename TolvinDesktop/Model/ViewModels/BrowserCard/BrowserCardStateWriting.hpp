// What a browser card's view writes into the card for a navigation state its runtime
// commits: the address, page title and last error, and the card's title (the page's own
// title when it has one, else the address's host for a card without a title).
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardNavigation.hpp"

namespace tolvin::desktop {

CardData cardWithNavigationState(CardData card, const BrowserCardNavigationState& state);

} // namespace tolvin::desktop
