// The "Share" submenu's commands: publishing a card and what lies under it, copying its
// public link and unpublishing it. Each runs as a task of this object (gone with the
// canvas view), keeps the card as it was when chosen, and tells the user through the
// modal runner how it went. A publish or unpublish posts publicShareStateChanged.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Services/Sharing/ShareLocalResources.hpp"
#include "Model/Services/Sharing/ShareServiceRecords.hpp"
#include "Model/ViewModels/ContextMenus/MenuSpec.hpp"

#include "Platform/Url.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;
class PublicShareService;

class CanvasShareCommands final : public TaskOwner {
public:
    struct Ports {
        // The view's share client, made on first use with the hook that asks before files
        // from outside the board's resources are uploaded; none when sharing is not set up.
        std::function<std::shared_ptr<PublicShareService>(std::function<Task<bool>(std::vector<ShareFileApproval>)> approveFiles)>
            makeShareService {};
        // Opens a public link in the default browser (an http or https address).
        std::function<void(const Url&)> openURL {};
    };

    CanvasShareCommands(CanvasViewModel& model, ModalRunner& modalRunner, TaskScheduler& scheduler, Ports ports);

    // publishCardToWeb, copyPublishedLink or unpublishCardLink with the card id; anything
    // else, or a card no longer on the board, does nothing.
    void perform(CanvasMenuAction action, const MenuPayload& payload);

    std::optional<CanvasCard> shareRootCard(const MenuPayload& payload) const;
    // Only links of the web open; anything else the server sent is refused.
    static std::optional<Url> openableLink(const std::string& text);
    // "Published link created." (or "updated."), the clipboard notice and the link.
    static std::string publishedMessage(const SharePublishResult& result);

    Task<void> publish(CanvasCard root);
    // Asks whether the files may be uploaded ("Upload Local Files?"); true for "Upload".
    Task<bool> approveFiles(std::vector<ShareFileApproval> files);
    Task<void> copyLink(CanvasCard root);
    Task<void> unpublish(CanvasCard root);

private:
    PublicShareService* service();
    Task<void> presentShareAlert(std::string title, std::string message);
    void postShareState(const CanvasCard& root, std::optional<std::string> publishedURL);

    CanvasViewModel& m_model;
    ModalRunner& m_modalRunner;
    TaskScheduler& m_scheduler;
    Ports m_ports;
    std::shared_ptr<PublicShareService> m_service;
};

} // namespace tolvin::desktop
