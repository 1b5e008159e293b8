// Small value rules beside the card creators: how each kind of card enters edit mode and
// how a stored background style is read.
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

EnterEditCardType CanvasViewModel::enterEditCardType(const CardData& card)
{
    if (card.isGroupNode())
        return EnterEditCardType::group;
    switch (card.kind) {
    case CardKind::link: return EnterEditCardType::link;
    case CardKind::image: return EnterEditCardType::image;
    case CardKind::chat: return EnterEditCardType::chat;
    case CardKind::richText: return EnterEditCardType::richText;
    case CardKind::html: return EnterEditCardType::html;
    case CardKind::browser: return EnterEditCardType::browser;
    case CardKind::folder: return EnterEditCardType::folder;
    case CardKind::table: return EnterEditCardType::table;
    case CardKind::video: return EnterEditCardType::video;
    }
    return EnterEditCardType::link;
}

EnterEditBehavior CanvasViewModel::defaultEnterEditBehavior(EnterEditCardType type) const
{
    using Camera = EnterEditCameraBehavior;
    const auto behavior = [](bool focusTitle, Camera::FocusTarget focus, Camera::ZoomTarget zoom) {
        return EnterEditBehavior { focusTitle, Camera { focus, zoom } };
    };
    switch (type) {
    case EnterEditCardType::link:
    case EnterEditCardType::folder:
        return behavior(true, Camera::FocusTarget::cardCenter, Camera::DefaultZoom {});
    case EnterEditCardType::group:
        return behavior(true, Camera::FocusTarget::cardOrigin, Camera::DefaultZoom {});
    case EnterEditCardType::html:
        return behavior(false, Camera::FocusTarget::cardCenter, Camera::FitCard { 116 });
    case EnterEditCardType::browser:
        return behavior(false, Camera::FocusTarget::cardCenter, Camera::KeepCurrent {});
    case EnterEditCardType::image:
    case EnterEditCardType::chat:
    case EnterEditCardType::richText:
    case EnterEditCardType::table:
    case EnterEditCardType::video:
        break;
    }
    return behavior(false, Camera::FocusTarget::cardCenter, Camera::DefaultZoom {});
}

std::optional<CanvasBackgroundStyle> CanvasViewModel::backgroundStyleFromPersistedValue(std::string_view value)
{
    if (const auto exact = fromRawValue<CanvasBackgroundStyle>(value))
        return exact;
    const std::string normalized = ascii::lowercased(unicode::trimmingWhitespace(value));
    if (normalized == "grid")
        return CanvasBackgroundStyle::grid;
    if (normalized == "dots")
        return CanvasBackgroundStyle::dots;
    if (normalized == "plain")
        return CanvasBackgroundStyle::plain;
    return std::nullopt;
}

} // namespace tolvin::desktop
