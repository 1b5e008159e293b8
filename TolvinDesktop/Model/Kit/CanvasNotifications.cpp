/*
 * Gathers the notification names declared in the header into one list, built once and then handed
 * out by reference.
 */
#include "Model/Kit/CanvasNotifications.hpp"

namespace tolvin::desktop {

const std::vector<NotificationName>& CanvasNotifications::allNames()
{
    // The first call copies the names into the vector; concurrent first calls wait for that one
    // construction. A name added to the header does not appear here by itself: insert it at its
    // place in table order.
    static const std::vector<NotificationName> names {
        appShellToggleProjectsSidebar,
        appShellToggleRightSidebar,
        cardHeightChanged,
        cardPositionChanged,
        animateZoomToDefault,
        canvasReclaimFocus,
        scrollToPoint,
        backgroundStyleChanged,
        actionInputAnyTaskRequest,
        runRichTextCardPromptRequest,
        htmlCardPDFExportRequested,
        groupCardImageExportRequested,
        groupCardPDFExportRequested,
        selectedGroupsPDFExportRequested,
        projectSaved,
        projectSaveBlocked,
        projectFilesystemExternallyChanged,
        fullscreenCardPresentationChanged,
        chatCardLivePreviewChanged,
        htmlCardRuntimeReloadRequested,
        htmlCardRuntimeDidUpdate,
        htmlCardReloadRequested,
        htmlCardInlineTextEditToggleRequested,
        htmlCardInlineEditStateChanged,
        tableCardSelectionChanged,
        publicShareStateChanged,
    };
    return names;
}

} // namespace tolvin::desktop
