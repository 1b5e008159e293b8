/*
 * Turns a chosen quick-add entry into a change on the board. Entries with nothing to wait for call
 * the view model directly, while those that read the clipboard, show an alert or pick files are
 * coroutines handed to the scheduler. New cards go to the current viewport centre; picked files
 * leave through the ingestFiles port instead. A port may be empty, so each is tested before its
 * call and an empty one turns that step into a no-op.
 */
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddController.hpp"

#include "Model/Components/RichTextBackgroundSwatch.hpp"
#include "Model/ViewModels/CanvasScreen/QuickAddLinks.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <utility>

namespace tolvin::desktop {

const std::vector<std::string>& CanvasQuickAddController::imageContentTypes()
{
    static const std::vector<std::string> types { "image/*" };
    return types;
}

const std::vector<std::string>& CanvasQuickAddController::videoContentTypes()
{
    // Movies in general, MPEG-4, QuickTime and AVI.
    static const std::vector<std::string> types { "video/*", "video/mp4", "video/quicktime", "video/x-msvideo" };
    return types;
}

// The view model, modal runner and scheduler are kept as references, so they must outlive the
// controller.
CanvasQuickAddController::CanvasQuickAddController(CanvasViewModel& viewModel, ModalRunner& modalRunner, TaskScheduler& scheduler, Ports ports)
    : m_viewModel(viewModel)
    , m_modalRunner(modalRunner)
    , m_scheduler(scheduler)
    , m_ports(std::move(ports))
{
}

void CanvasQuickAddController::handleQuickAddSelection(const CanvasQuickAddAction& action)
{
    // With no default label, a compiler can warn when a new enumerator lacks its case.
    switch (action.id) {
    case CanvasQuickAddActionID::linkFromClipboard:
        m_scheduler.start(createLinkCardFromClipboard());
        break;
    case CanvasQuickAddActionID::linkWithExtension:
        m_scheduler.start(showBrowserExtensionGuide());
        break;
    case CanvasQuickAddActionID::text:
        createTextCardWithTransparentBackground();
        break;
    case CanvasQuickAddActionID::document:
        createDocumentCard();
        break;
    case CanvasQuickAddActionID::chat:
        createChatCardAndOpenSidebar();
        break;
    case CanvasQuickAddActionID::image:
        m_scheduler.start(openImagePicker());
        break;
    case CanvasQuickAddActionID::video:
        m_scheduler.start(openVideoPicker());
        break;
    case CanvasQuickAddActionID::file:
        m_scheduler.start(openFilePickerForAttachments());
        break;
    case CanvasQuickAddActionID::folder:
        createFolderCard();
        break;
    }
}

void CanvasQuickAddController::createChatCardAndOpenSidebar()
{
    createChatCardAndOpenSidebar(m_viewModel.currentViewportCenter(), std::nullopt);
}

Uuid CanvasQuickAddController::createChatCardAndOpenSidebar(Point point, const std::optional<std::string>& initialPrompt)
{
    // The card comes first because its id is what openChat needs; the port is told last, when the
    // new chat has been opened.
    const Uuid chatId = m_viewModel.addChatCard(point, true, true, true, false);
    m_viewModel.openChat(chatId, true);
    if (m_ports.activeChatDidChange)
        m_ports.activeChatDidChange();
    // Blankness is judged on a trimmed copy, but the prompt is sent as given: " hi " keeps its
    // spaces, while a prompt of spaces sends nothing.
    if (initialPrompt && !unicode::trimmingWhitespace(*initialPrompt).empty() && m_ports.sendQuickPrompt)
        m_scheduler.start(m_ports.sendQuickPrompt(*initialPrompt));
    return chatId;
}

std::optional<std::string> CanvasQuickAddController::clipboardURLString(const PasteboardSnapshot& clipboard)
{
    // The clipboard's own URL wins. If it is absent or does not normalize, control falls through
    // to a search of the plain text, which may also give none.
    if (const auto url = clipboard.urlString())
        if (auto normalized = QuickAddLinks::normalizeURLString(*url))
            return normalized;
    if (clipboard.plainText)
        return QuickAddLinks::extractFirstURLString(*clipboard.plainText);
    return std::nullopt;
}

Task<void> CanvasQuickAddController::createLinkCardFromClipboard()
{
    // Stays default-constructed when no reader port is set, so the steps below need no separate
    // case.
    PasteboardSnapshot clipboard;
    if (m_ports.readClipboard) {
        Task<PasteboardSnapshot> reading = m_ports.readClipboard();
        PasteboardSnapshot read = co_await std::move(reading);
        clipboard = std::move(read);
    }
    const auto url = clipboardURLString(clipboard);
    if (!url) {
        Alert alert { .style = Alert::Style::informational,
            .messageText = "Clipboard doesn't contain a URL",
            .informativeText = "Copy a web link, then choose \"Link -> From Clipboard\" again." };
        const ModalResponse response = co_await m_modalRunner.run(std::move(alert));
        (void)response;
        co_return;
    }
    // The centre is read after the wait, so the card lands where the user is looking once the
    // clipboard has arrived, not where they were when they chose the entry.
    m_viewModel.addCard(*url, m_viewModel.currentViewportCenter(), true, true, true, std::nullopt);
}

Task<void> CanvasQuickAddController::showBrowserExtensionGuide()
{
    Alert alert { .style = Alert::Style::informational,
        .messageText = "Save from Chrome to Tolvin",
        .informativeText = "Chrome\n1. Install Tolvin Capture from the Chrome Web Store.\n2. Open Tolvin Desktop once so it installs the Chrome "
                           "connector automatically.\n3. Pin Tolvin Capture in Chrome.\n4. On any page, click the Tolvin extension button to "
                           "save into the current canvas/folder.",
        .buttons = { "Install Chrome Extension", "Close" } };
    const ModalResponse response = co_await m_modalRunner.run(std::move(alert));
    // Depends on the order of the buttons above: the first one installs, and any other response
    // just ends the guide.
    if (response == ModalResponse::firstButton() && m_ports.openChromeExtensionInstallPage)
        m_ports.openChromeExtensionInstallPage();
}

void CanvasQuickAddController::createTextCardWithTransparentBackground()
{
    editNewCard(createRichTextCard(std::nullopt));
}

void CanvasQuickAddController::createDocumentCard()
{
    editNewCard(createRichTextCard(RichTextBackgroundSwatch::randomColor().value_or(CodableColor { 1, 1, 1, 1 })));
}

Uuid CanvasQuickAddController::createRichTextCard(const std::optional<CodableColor>& backgroundColor)
{
    // The colour has to be set before the card is moved into the view model; after that only the
    // id refers to it.
    CardData card = CardData::create(CardKind::richText, "");
    card.setRichTextBackgroundColor(backgroundColor);
    const Uuid id = m_viewModel.addCardData(std::move(card), m_viewModel.currentViewportCenter(), true, true);
    m_viewModel.selectCard(id, false);
    return id;
}

void CanvasQuickAddController::createFolderCard()
{
    // The new folder is found through the selection, so this relies on addFolder leaving it
    // selected. With several ids selected, begin() would give the lowest in the set's order, not
    // the newest.
    m_viewModel.addFolder(m_viewModel.currentViewportCenter(), true, true);
    // A copy: editing changes the selection.
    const std::set<Uuid> selected = m_viewModel.selectedCardIds();
    if (!selected.empty())
        editNewCard(*selected.begin());
}

void CanvasQuickAddController::editNewCard(const Uuid& id)
{
    m_viewModel.enterEditMode(id);
}

Task<void> CanvasQuickAddController::openImagePicker()
{
    // Hands back the task of pickFiles instead of awaiting it, so this is a plain function and not
    // a coroutine of its own.
    return pickFiles(imageContentTypes(), false);
}

Task<void> CanvasQuickAddController::openVideoPicker()
{
    return pickFiles(videoContentTypes(), false);
}

Task<void> CanvasQuickAddController::openFilePickerForAttachments()
{
    return pickFiles({}, true);
}

// The type list is taken by value so that the coroutine owns it across the wait, even when the
// caller passed a temporary.
Task<void> CanvasQuickAddController::pickFiles(std::vector<std::string> contentTypes, bool asAttachments)
{
    OpenFilesPanel panel { .allowsMultipleSelection = true, .allowedContentTypes = std::move(contentTypes) };
    std::vector<std::filesystem::path> files = co_await m_modalRunner.chooseFiles(std::move(panel));
    // An empty choice ends here without an alert, so the port is not called with an empty list.
    if (!files.empty() && m_ports.ingestFiles)
        m_ports.ingestFiles(std::move(files), asAttachments);
}

} // namespace tolvin::desktop
