// Opening what a link card points to: a web address in its handler, or a local file shown
// in the file manager, through the application's one desktop opener.
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

void CanvasViewModel::openLinkForCard(const Uuid& id)
{
    const CanvasCard* found = card(id);
    if (!found)
        return;
    if (const auto intent = linkOpenIntent(found->card))
        performLinkOpenIntent(*intent);
}

std::optional<LinkOpenIntent> CanvasViewModel::linkOpenIntent(const CardData& card) const
{
    if (card.kind != CardKind::link)
        return std::nullopt;
    const std::string text = unicode::trimmingWhitespace(card.link());
    if (text.empty())
        return std::nullopt;
    if (card.linkSource() == LinkCardSource::local) {
        if (auto file = resolvedLocalLinkFileURL(text))
            return LinkOpenIntent::revealInFinder(std::move(*file));
        return std::nullopt;
    }
    // A reference without a scheme ("notes/a.md") opens nothing as an address: it can
    // only name a file.
    if (auto url = Url::parse(text); url && url->scheme())
        return LinkOpenIntent::open(std::move(*url));
    if (auto file = resolvedLocalLinkFileURL(text))
        return LinkOpenIntent::open(std::move(*file));
    return std::nullopt;
}

std::optional<Url> CanvasViewModel::localFileURL(std::string_view text) const
{
    const auto url = CardImageHelper::url(text, projectStore().projectURL());
    if (!url || !url->isFileURL())
        return std::nullopt;
    return CardImageHelper::standardized(*url);
}

void CanvasViewModel::performLinkOpenIntent(const LinkOpenIntent& intent)
{
    if (!m_desktopOpener)
        return;
    if (intent.action == LinkOpenIntent::Action::revealInFinder)
        m_desktopOpener->reveal(intent.url);
    else
        m_desktopOpener->open(intent.url, projectStore().projectURL());
}

} // namespace tolvin::desktop
