// The one table of the notification names by which the canvas views and the rest of the
// application signal each other, with the keys of their user information. A name's
// text equals its member's name, so a notification posted under the text
// "cardHeightChanged" reaches the observers of `cardHeightChanged`.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"

#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct CanvasNotifications {
    CanvasNotifications() = delete;

    static inline const NotificationName appShellToggleProjectsSidebar { "appShellToggleProjectsSidebar" };
    static inline const NotificationName appShellToggleRightSidebar { "appShellToggleRightSidebar" };
    static inline const NotificationName cardHeightChanged { "cardHeightChanged" };
    static inline const NotificationName cardPositionChanged { "cardPositionChanged" };
    static inline const NotificationName animateZoomToDefault { "animateZoomToDefault" };
    static inline const NotificationName canvasReclaimFocus { "canvasReclaimFocus" };
    static inline const NotificationName scrollToPoint { "scrollToPoint" };
    static inline const NotificationName backgroundStyleChanged { "backgroundStyleChanged" };
    static inline const NotificationName actionInputAnyTaskRequest { "actionInputAnyTaskRequest" };
    static inline const NotificationName runRichTextCardPromptRequest { "runRichTextCardPromptRequest" };
    static inline const NotificationName htmlCardPDFExportRequested { "htmlCardPDFExportRequested" };
    static inline const NotificationName groupCardImageExportRequested { "groupCardImageExportRequested" };
    static inline const NotificationName groupCardPDFExportRequested { "groupCardPDFExportRequested" };
    static inline const NotificationName selectedGroupsPDFExportRequested { "selectedGroupsPDFExportRequested" };
    static inline const NotificationName projectSaved { "projectSaved" };
    static inline const NotificationName projectSaveBlocked { "projectSaveBlocked" };
    static inline const NotificationName projectFilesystemExternallyChanged { "projectFilesystemExternallyChanged" };
    static inline const NotificationName fullscreenCardPresentationChanged { "fullscreenCardPresentationChanged" };
    static inline const NotificationName chatCardLivePreviewChanged { "chatCardLivePreviewChanged" };
    static inline const NotificationName htmlCardRuntimeReloadRequested { "htmlCardRuntimeReloadRequested" };
    static inline const NotificationName htmlCardRuntimeDidUpdate { "htmlCardRuntimeDidUpdate" };
    static inline const NotificationName htmlCardReloadRequested { "htmlCardReloadRequested" };
    static inline const NotificationName htmlCardInlineTextEditToggleRequested { "htmlCardInlineTextEditToggleRequested" };
    static inline const NotificationName htmlCardInlineEditStateChanged { "htmlCardInlineEditStateChanged" };
    static inline const NotificationName tableCardSelectionChanged { "tableCardSelectionChanged" };
    static inline const NotificationName publicShareStateChanged { "publicShareStateChanged" };

    // All 26 names, in table order.
    static const std::vector<NotificationName>& allNames();

    // User-information keys, with the value type each carries:
    struct Key {
        Key() = delete;
        static constexpr std::string_view cardId = "cardId"; // Uuid
        static constexpr std::string_view height = "height"; // double
        static constexpr std::string_view width = "width"; // double
        static constexpr std::string_view signature = "signature"; // int64_t
        static constexpr std::string_view targetZoom = "targetZoom"; // double
        static constexpr std::string_view point = "point"; // Point (canvas document coordinates)
        static constexpr std::string_view text = "text"; // std::string
        static constexpr std::string_view originalText = "original_text"; // std::string
        static constexpr std::string_view localActions = "local_actions"; // StringList (names of the local actions already run)
        static constexpr std::string_view selectionIds = "selection_ids"; // StringList (UUID texts)
        static constexpr std::string_view source = "source"; // std::string, "board" or "selection"
        static constexpr std::string_view dedicatedAgentCreateHandle = "dedicated_agent_create_handle"; // std::string
        static constexpr std::string_view dedicatedAgentChatId = "dedicated_agent_chat_id"; // std::string (UUID text)
        static constexpr std::string_view prompt = "prompt"; // std::string
        static constexpr std::string_view cardIds = "cardIds"; // UuidList
        static constexpr std::string_view groupId = "groupId"; // Uuid
        static constexpr std::string_view groupIds = "groupIds"; // UuidList
        static constexpr std::string_view projectURL = "projectURL"; // Url (of the project folder)
        static constexpr std::string_view reason = "reason"; // std::string ("projectFolderMissing")
        static constexpr std::string_view changedPaths = "changedPaths"; // StringList
        static constexpr std::string_view chatId = "chatId"; // Uuid
        static constexpr std::string_view rootCardId = "rootCardId"; // std::string (UUID text)
        static constexpr std::string_view isPublished = "isPublished"; // bool
        static constexpr std::string_view publishedURL = "publishedURL"; // std::string
        static constexpr std::string_view enabled = "enabled"; // bool (inline editing toggles)
    };
};

} // namespace tolvin::desktop
