// Opening what a link card points to: a web address in its handler, or a local file shown
// in the file manager, through the application's one desktop opener.
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <filesystem>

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
    const std::filesystem::path project = projectStore().projectURL().lexically_normal();
    const auto url = CardImageHelper::url(text, project.empty() ? std::nullopt : std::optional(project));
    // A path relative to the project opens only a file that is there ("notes/./a.md"
    // included), never one that merely could be.
    const std::string value = unicode::trimmingWhitespace(text);
    const auto parsed = Url::parse(value);
    const bool isResource = url && url->filePath() && CardImageHelper::isPathWithin(project / "resources", *url->filePath());
    if (!project.empty() && !value.empty() && !value.starts_with('/') && !value.starts_with('~') && !(parsed && parsed->scheme()) && !isResource) {
        const std::filesystem::path file = (project / value).lexically_normal();
        std::error_code error;
        if (file == project || !CardImageHelper::isPathWithin(project, file) || !std::filesystem::exists(file, error))
            return std::nullopt;
        return Url::fromFilePath(file);
    }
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
