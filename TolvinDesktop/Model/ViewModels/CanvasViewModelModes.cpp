// Editing a card in place, showing a browser card full screen, and the board's focus mode.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

// Moves the board between plain canvas, editing one card and showing a browser card full screen.
// editableCardId and fullscreenCardId exclude each other, as entering one mode clears the other's
// id. enterEditMode resets the earlier state, looks up the behavior for the card's type and
// resolves its zoom. If the zoom has to change it posts a request and returns with editableCardId
// still empty; otherwise the card becomes editable at once. Leaving either mode posts
// canvasReclaimFocus after the state is cleared.
EnterEditCardType CanvasViewModel::enterEditCardType(const CanvasCard& card)
{
    // Tested ahead of the kind, so a group is treated as a group whatever kind its card has.
    if (card.card.isGroupNode())
        return EnterEditCardType::group;
    switch (card.card.kind) {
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

// The first value says whether the title takes the focus, which links, folders and groups ask for.
// The second holds the point the camera aims at and the zoom it should reach.
EnterEditBehavior CanvasViewModel::defaultEnterEditBehavior(EnterEditCardType type)
{
    using Camera = EnterEditCameraBehavior;
    switch (type) {
    case EnterEditCardType::link:
    case EnterEditCardType::folder:
        return { true, { Camera::FocusTarget::cardCenter, Camera::DefaultZoom {} } };
    case EnterEditCardType::group:
        return { true, { Camera::FocusTarget::cardOrigin, Camera::DefaultZoom {} } };
    case EnterEditCardType::html:
        // The number is padding in canvas units, which fitZoomForEnterEdit adds on each side of
        // the card.
        return { false, { Camera::FocusTarget::cardCenter, Camera::FitCard { 116 } } };
    case EnterEditCardType::browser:
        return { false, { Camera::FocusTarget::cardCenter, Camera::KeepCurrent {} } };
    case EnterEditCardType::image:
    case EnterEditCardType::chat:
    case EnterEditCardType::richText:
    case EnterEditCardType::table:
    case EnterEditCardType::video:
        break;
    }
    return { false, { Camera::FocusTarget::cardCenter, Camera::DefaultZoom {} } };
}

void CanvasViewModel::enterEditMode(const Uuid& cardId)
{
    // A second call for the card being edited must not reset its selection or tools.
    if (editableCardId.get() == cardId)
        return;
    // An entry point belongs to one card; one left over from another card would be applied to the
    // wrong place.
    if (editEntryPoint && editEntryPoint->cardId != cardId)
        editEntryPoint.reset();
    const CanvasCard* found = card(cardId);
    // Chat cards have no edit mode here. Returning before the reset keeps the current selection
    // and mode.
    if (found && found->card.kind == CardKind::chat)
        return;
    if (found && found->card.kind == CardKind::browser) {
        enterFullscreenMode(cardId);
        return;
    }
    // The previous card stops being editable right away, even if the new one has to wait for the
    // zoom.
    editableCardId = std::nullopt;
    fullscreenCardId = std::nullopt;
    setSelectedCardIds({ cardId });
    selectedRowId = std::nullopt;
    selectedImageCardId = std::nullopt;
    imagePencilModeActive = false;
    imageCropModeActive = false;

    // Used when the id matches no card; such an id still goes through the steps below.
    EnterEditBehavior behavior { false, { EnterEditCameraBehavior::FocusTarget::cardCenter, EnterEditCameraBehavior::DefaultZoom {} } };
    if (found) {
        const EnterEditCardType type = enterEditCardType(*found);
        // An override for the type replaces the default as a whole, title focus and camera
        // together.
        const auto overridden = enterEditBehaviorOverrides.find(type);
        behavior = overridden != enterEditBehaviorOverrides.end() ? overridden->second : defaultEnterEditBehavior(type);
    }
    // Assigned in both cases, so a focus request left from an earlier card is cleared.
    pendingTitleFocusCardId = behavior.shouldAutoFocusTitle ? std::optional(cardId) : std::nullopt;

    const std::optional<double> zoom = resolvedEnterEditZoom(behavior.camera.zoomTarget, found);
    // The tolerance keeps rounding differences from starting an animation with nothing to move.
    if (zoom && std::abs(*zoom - zoomLevel.get()) > 0.0001) {
        UserInfo info { { CanvasNotifications::Key::cardId, cardId }, { CanvasNotifications::Key::targetZoom, *zoom } };
        if (found) {
            const Point point = behavior.camera.focusTarget == EnterEditCameraBehavior::FocusTarget::cardOrigin
                ? found->position
                : centerForCard(*found);
            info.set(CanvasNotifications::Key::point, point);
        }
        m_notificationCenter.post(CanvasNotifications::animateZoomToDefault, nullptr, std::move(info));
        // Leaves editableCardId empty while the zoom is pending; the notification carries the card
        // id for whoever handles it.
        return;
    }
    editableCardId = cardId;
}

void CanvasViewModel::exitEditMode()
{
    // Read before it is cleared, because the table selection to drop is found by this id.
    const std::optional<Uuid> edited = editableCardId.get();
    editableCardId = std::nullopt;
    editEntryPoint.reset();
    pendingTitleFocusCardId = std::nullopt;
    selectedRowId = std::nullopt;
    selectedImageCardId = std::nullopt;
    imagePencilModeActive = false;
    imageCropModeActive = false;
    if (edited)
        tableSelectionByCardId.modify([&](std::map<Uuid, TableSelection>& selections) { selections.erase(*edited); });
    m_notificationCenter.post(CanvasNotifications::canvasReclaimFocus);
}

void CanvasViewModel::enterFullscreenMode(const Uuid& cardId)
{
    // An unknown id or another kind of card changes nothing, so the current mode stays.
    const CanvasCard* found = card(cardId);
    if (!found || found->card.kind != CardKind::browser)
        return;
    editableCardId = std::nullopt;
    setSelectedCardIds({ cardId });
    selectedRowId = std::nullopt;
    pendingTitleFocusCardId = std::nullopt;
    endCardToolModes();
    fullscreenCardId = cardId;
    // Posted last, so that listeners already see the new fullscreenCardId.
    m_notificationCenter.post(CanvasNotifications::fullscreenCardPresentationChanged, this);
}

void CanvasViewModel::exitFullscreenMode()
{
    // Without a full screen card there is no change to announce and no focus to hand back.
    if (!fullscreenCardId.get())
        return;
    fullscreenCardId = std::nullopt;
    m_notificationCenter.post(CanvasNotifications::fullscreenCardPresentationChanged, this);
    m_notificationCenter.post(CanvasNotifications::canvasReclaimFocus);
}

void CanvasViewModel::toggleFocusMode()
{
    isFocusMode = !isFocusMode.get();
    Analytics::capture("focus_mode_toggled", { { "enabled", isFocusMode.get() } });
}

void CanvasViewModel::clearPendingTitleFocus(const Uuid& cardId)
{
    // A late call for an earlier card must not wipe a request that now belongs to another one.
    if (pendingTitleFocusCardId.get() == cardId)
        pendingTitleFocusCardId = std::nullopt;
}

// nullopt means the zoom stays as it is. A fit without a card to measure uses the default zoom.
std::optional<double> CanvasViewModel::resolvedEnterEditZoom(const EnterEditCameraBehavior::ZoomTarget& target, const CanvasCard* card) const
{
    using Camera = EnterEditCameraBehavior;
    if (const auto* fixed = std::get_if<Camera::Fixed>(&target))
        return clampedZoom(fixed->zoom);
    if (const auto* fit = std::get_if<Camera::FitCard>(&target))
        return card ? fitZoomForEnterEdit(*card, fit->padding) : defaultZoom;
    if (std::holds_alternative<Camera::KeepCurrent>(target))
        return std::nullopt;
    return defaultZoom;
}

// Finds the zoom at which the padded card fits the visible area, at most 1 before clamping. With
// padding 116, a 1200 by 900 card needs 1432 by 1132. In a view of 1200 by 800 with 300 covered on
// the right, the width decides: 900 / 1432 is about 0.63.
double CanvasViewModel::fitZoomForEnterEdit(const CanvasCard& card, double padding) const
{
    const double p = std::max(padding, 0.0);
    const double contentWidth = std::max(card.actualWidth, minWidth(card.card)) + 2 * p;
    const double contentHeight = std::max(card.actualHeight, minHeight(card.card)) + 2 * p;
    if (!(contentWidth > 1) || !(contentHeight > 1))
        return defaultZoom;
    const double zoom = std::max(zoomLevel.get(), 0.001);
    // liveViewportSize is in canvas units, so it is multiplied by the current zoom: 2400 units at
    // zoom 0.5 are 1200 view points.
    const double viewportWidth = zoom * liveViewportSize.width;
    const double viewportHeight = zoom * liveViewportSize.height;
    if (!(viewportWidth > 1) || !(viewportHeight > 1))
        return defaultZoom;
    const double occlusion = liveViewportRightOcclusionInViewPoints >= 0 ? liveViewportRightOcclusionInViewPoints : 0;
    // A panel covering the whole width would leave zero or less, so at least one point remains.
    const double usableWidth = std::max(viewportWidth - occlusion, 1.0);
    return clampedZoom(std::min({ viewportHeight / contentHeight, usableWidth / contentWidth, 1.0 }));
}

} // namespace tolvin::desktop
