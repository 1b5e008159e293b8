/*
 * Turns a chosen share entry into one coroutine on the scheduler, working from a copy of the card
 * so that the board may change while it waits. Publishing, copying and unpublishing share one
 * lazily made client and one shape: talk to the client inside a try block, keep either a result or
 * an error text, then report after the block. That split is needed because C++ forbids co_await
 * inside a catch handler, and the failure alert has to be awaited. The board's listeners and the
 * clipboard are updated before the closing alert, so they don't depend on how it is answered.
 */
#include "Model/ViewModels/ContextMenus/CanvasShareCommands.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Sharing/PublicShareError.hpp"
#include "Model/Services/Sharing/PublicShareService.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ContextMenus/CanvasContextMenus.hpp"

#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

const Logger shareLog { "com.tolvin.desktop", "CanvasDocumentView" };

Alert informational(std::string title, std::string message, std::vector<std::string> buttons)
{
    return { .style = Alert::Style::informational, .messageText = std::move(title), .informativeText = std::move(message), .buttons = std::move(buttons) };
}

std::vector<std::string> openLinkButtons() { return { "Open Link", "OK" }; }

// The button order carries meaning: the caller compares the answer with firstButton(), so
// "Unpublish" must stay ahead of "Cancel".
Alert unpublishConfirmation()
{
    return { .style = Alert::Style::warning,
        .messageText = "Unpublish Link?",
        .informativeText = "The current public link will stop working.",
        .buttons = { "Unpublish", "Cancel" } };
}

// "Upload" must stay first, since approveFiles reads the first button as consent.
Alert uploadConfirmation(std::string message)
{
    return { .style = Alert::Style::warning,
        .messageText = "Upload Local Files?",
        .informativeText = std::move(message),
        .buttons = { "Upload", "Cancel" } };
}

} // namespace

// The model, modal runner and scheduler are held by reference and must outlive this object; the
// ports are owned.
CanvasShareCommands::CanvasShareCommands(CanvasViewModel& model, ModalRunner& modalRunner, TaskScheduler& scheduler, Ports ports)
    : m_model(model)
    , m_modalRunner(modalRunner)
    , m_scheduler(scheduler)
    , m_ports(std::move(ports))
{
}

void CanvasShareCommands::perform(CanvasMenuAction action, const MenuPayload& payload)
{
    std::optional<CanvasCard> root = shareRootCard(payload);
    if (!root)
        return;
    switch (action) {
    case CanvasMenuAction::publishCardToWeb:
        // A refused tree is told at once; the client is not made and nothing is sent.
        if (auto reason = CanvasContextMenus::shareExportDisabledReason(*root, m_model.cards())) {
            // presentShareAlert takes its strings by value, so they live in the coroutine and
            // outlast this function's local reason.
            m_scheduler.start(presentShareAlert("Publish Unavailable", *reason));
            return;
        }
        m_scheduler.start(publish(std::move(*root)));
        return;
    case CanvasMenuAction::copyPublishedLink:
        m_scheduler.start(copyLink(std::move(*root)));
        return;
    case CanvasMenuAction::unpublishCardLink:
        m_scheduler.start(unpublish(std::move(*root)));
        return;
    default:
        return;
    }
}

std::optional<CanvasCard> CanvasShareCommands::shareRootCard(const MenuPayload& payload) const
{
    // get_if gives null when the payload holds another alternative, so a wrong kind and an unknown
    // id both end in the same empty result.
    const Uuid* id = std::get_if<Uuid>(&payload);
    const CanvasCard* card = id ? m_model.card(*id) : nullptr;
    if (!card)
        return std::nullopt;
    return *card;
}

std::optional<Url> CanvasShareCommands::openableLink(const std::string& text)
{
    auto url = Url::parse(text);
    if (!url || !url->scheme())
        return std::nullopt;
    const std::string scheme = unicode::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    return url;
}

std::string CanvasShareCommands::publishedMessage(const SharePublishResult& result)
{
    const std::string first = result.action == SharePublishAction::updated ? "Published link updated." : "Published link created.";
    return first + "\n\nThe public link has been copied to the clipboard.\n" + result.url;
}

// Returns null when no factory is set or the factory gives none; in the latter case the next
// command asks it again. The approval hook captures this object, so the client must not call it
// once the object is gone.
PublicShareService* CanvasShareCommands::service()
{
    if (!m_service && m_ports.makeShareService)
        m_service = m_ports.makeShareService([this](std::vector<ShareFileApproval> files) { return approveFiles(std::move(files)); });
    return m_service.get();
}

Task<void> CanvasShareCommands::presentShareAlert(std::string title, std::string message)
{
    Alert alert = informational(std::move(title), std::move(message), std::vector<std::string>(1, std::string("OK")));
    const ModalResponse answer = co_await m_modalRunner.run(std::move(alert));
    (void)answer;
}

// An empty publishedURL means unpublished: isPublished is then false and the URL key is left out
// of the info altogether, so listeners must not expect it.
void CanvasShareCommands::postShareState(const CanvasCard& root, std::optional<std::string> publishedURL)
{
    UserInfo info { { CanvasNotifications::Key::rootCardId, root.id.uppercaseString() },
        { CanvasNotifications::Key::isPublished, publishedURL.has_value() } };
    if (publishedURL)
        info.set(CanvasNotifications::Key::publishedURL, *publishedURL);
    m_model.notificationCenter().post(CanvasNotifications::publicShareStateChanged, nullptr, std::move(info));
}

Task<void> CanvasShareCommands::publish(CanvasCard root)
{
    PublicShareService* client = service();
    std::optional<SharePublishResult> result;
    // Preset to the no-session text, so a null client skips the try block and falls into the same
    // failure alert as a thrown error.
    std::string error = PublicShareError::noSession().what();
    if (client) {
        // The board as it is now, not as it was at the click.
        CanvasCardList cards = m_model.cards();
        std::filesystem::path projectURL = m_model.projectURL();
        try {
            Task<SharePublishResult> publishing = client->publishShare(root, std::move(cards), std::move(projectURL));
            SharePublishResult published = co_await std::move(publishing);
            result = std::move(published);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    if (!result) {
        co_await presentShareAlert("Publish Failed", error);
        co_return;
    }
    // Done before the alert is awaited, so listeners learn of the new link and the clipboard holds
    // it while the dialog is still open, whichever button is pressed.
    postShareState(root, result->url);
    if (m_model.hooks.writePlainTextToPasteboard)
        m_model.hooks.writePlainTextToPasteboard(result->url);
    Alert published = informational("Publish Complete", publishedMessage(*result), openLinkButtons());
    const ModalResponse answer = co_await m_modalRunner.run(std::move(published));
    // The first button is "Open Link", by the order in openLinkButtons.
    if (answer != ModalResponse::firstButton())
        co_return;
    if (auto link = openableLink(result->url); link && m_ports.openURL)
        m_ports.openURL(*link);
    else
        shareLog.info("share_link_not_opened", { { "reason", "not an http or https address" } });
}

// Handed to the client by service() as its approval hook. The heading ends in a newline and each
// file starts with one, which leaves a blank line before the list. Any answer but the first button
// counts as refusal.
Task<bool> CanvasShareCommands::approveFiles(std::vector<ShareFileApproval> files)
{
    std::string message = "Publishing uploads these files, which are not among the board's resources:\n";
    for (const auto& file : files)
        message += "\n" + file.file.string() + (file.isDeletedResource ? " (deleted from the board)" : "");
    Alert alert = uploadConfirmation(std::move(message));
    const ModalResponse answer = co_await m_modalRunner.run(std::move(alert));
    co_return answer == ModalResponse::firstButton();
}

Task<void> CanvasShareCommands::copyLink(CanvasCard root)
{
    PublicShareService* client = service();
    std::optional<std::string> link;
    std::string error = PublicShareError::noSession().what();
    if (client) {
        try {
            Task<std::optional<ShareListItem>> finding = client->activeShare(root.id);
            std::optional<ShareListItem> share = co_await std::move(finding);
            // Having no active share is thrown into the handler just below, so it is reported the
            // same way as a failed lookup.
            if (!share)
                throw PublicShareError::noPublishedShare();
            link = client->publishedURL(*share);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    if (!link) {
        co_await presentShareAlert("Copy Link Failed", error);
        co_return;
    }
    if (m_model.hooks.writePlainTextToPasteboard)
        m_model.hooks.writePlainTextToPasteboard(*link);
    co_await presentShareAlert("Published Link Copied", *link);
}

// The active share is looked up before the user is asked, so the confirmation appears only when
// there is something to revoke. Cancelling ends quietly, with no notification and no further
// alert.
Task<void> CanvasShareCommands::unpublish(CanvasCard root)
{
    PublicShareService* client = service();
    std::optional<ShareListItem> share;
    std::string error = PublicShareError::noSession().what();
    if (client) {
        try {
            Task<std::optional<ShareListItem>> finding = client->activeShare(root.id);
            std::optional<ShareListItem> found = co_await std::move(finding);
            if (!found)
                throw PublicShareError::noPublishedShare();
            share = std::move(found);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    if (!share) {
        co_await presentShareAlert("Unpublish Failed", error);
        co_return;
    }
    Alert confirmation = unpublishConfirmation();
    const ModalResponse answer = co_await m_modalRunner.run(std::move(confirmation));
    if (answer != ModalResponse::firstButton())
        co_return;
    bool revoked = false;
    try {
        // A share can only have been found through a non-null client, which is why client is not
        // checked again here.
        Task<void> revoking = client->revokeShare(share->shareToken);
        co_await std::move(revoking);
        // Reached only if the awaited revoke did not throw; the flag carries that outcome past the
        // handler to where the alert can be awaited.
        revoked = true;
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (!revoked) {
        co_await presentShareAlert("Unpublish Failed", error);
        co_return;
    }
    // Posted only after the revoke succeeded, so a failed attempt leaves listeners still showing
    // the card as published.
    postShareState(root, std::nullopt);
    co_await presentShareAlert("Link Unpublished", "The public link has been revoked.");
}

} // namespace tolvin::desktop
