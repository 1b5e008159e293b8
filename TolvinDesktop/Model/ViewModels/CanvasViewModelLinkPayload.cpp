// What came with a link wins over what its preview made, and when early page metadata is
// worth showing on the loading card.
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

// Puts a captured browser address and a selected text onto a link card, and decides whether early
// metadata says more than the address itself. The address replaces the card's link only if it
// parses as http or https, while the selection is placed above an existing note.
void CanvasViewModel::applyLinkPayloadOverrides(CardData& card, const std::optional<std::string>& capturedBrowserURLString,
    const std::optional<std::string>& selectionNote)
{
    if (capturedBrowserURLString) {
        const auto captured = Url::parse(*capturedBrowserURLString);
        const std::string scheme = captured ? unicode::lowercased(captured->scheme().value_or("")) : std::string();
        if (scheme == "http" || scheme == "https")
            card.setLink(captured->string());
    }
    if (!selectionNote || selectionNote->empty())
        return;
    const std::string existing = card.note();
    if (existing.empty())
        card.setNote(*selectionNote);
    else if (existing != *selectionNote)
        card.setNote(*selectionNote + "\n\n" + existing);
}

bool CanvasViewModel::shouldDisplayMetadataPreview(const std::string& title, const std::optional<std::string>& summary, bool hasImage, const Url& url)
{
    if (hasImage)
        return true;
    const std::string hostKey = unicode::lowercased(url.host().value_or(""));
    const std::string bareHostKey = hostKey.starts_with("www.") ? hostKey.substr(4) : hostKey;
    const std::string addressKey = unicode::lowercased(url.string());
    const auto repeatsAddress = [&](const std::string& text) {
        const std::string lowered = unicode::lowercased(text);
        return lowered == hostKey || lowered == bareHostKey || lowered == addressKey;
    };
    // An empty or repeating summary does not decide the matter; the title still gets its turn.
    const std::string trimmedSummary = unicode::trimmingWhitespace(summary.value_or(""));
    if (!trimmedSummary.empty() && !repeatsAddress(trimmedSummary))
        return true;
    const std::string trimmedTitle = unicode::trimmingWhitespace(title);
    return !trimmedTitle.empty() && !repeatsAddress(trimmedTitle);
}

} // namespace tolvin::desktop
