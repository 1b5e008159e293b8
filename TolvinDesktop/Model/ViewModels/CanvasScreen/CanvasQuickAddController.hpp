// What each entry of the canvas screen's quick-add menu does: the card it creates at the
// centre of what the user sees (in front of every card, selected and, for text, documents
// and folders, edited), the clipboard link, the browser-extension guide and the three file pickers.
// Also the chat creation that document prompts use.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/PasteboardSnapshot.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;
struct CodableColor;

// In menu order.
enum class CanvasQuickAddActionID { linkFromClipboard, linkWithExtension, text, document, chat, image, video, file, folder };

struct CanvasQuickAddAction {
    CanvasQuickAddActionID id;
    std::string title;
    std::string iconName;

    bool operator==(const CanvasQuickAddAction&) const = default;
};

class CanvasQuickAddController final : public TaskOwner {
public:
    // What the screen does outside the board model.
    struct Ports {
        // The clipboard's URL and text, read asynchronously.
        std::function<Task<PasteboardSnapshot>()> readClipboard;
        // Files chosen in a picker, placed on the board.
        std::function<void(std::vector<std::filesystem::path> files, bool asAttachments)> ingestFiles;
        // The chat sidebar's reaction to the new active chat.
        std::function<void()> activeChatDidChange;
        std::function<Task<void>(std::string prompt)> sendQuickPrompt;
        // Opens the extension's store page; empty when the application cannot.
        std::function<void()> openChromeExtensionInstallPage;
    };

    // The MIME types the image and video pickers accept.
    static const std::vector<std::string>& imageContentTypes();
    static const std::vector<std::string>& videoContentTypes();

    CanvasQuickAddController(CanvasViewModel& viewModel, ModalRunner& modalRunner, TaskScheduler& scheduler, Ports ports);

    void handleQuickAddSelection(const CanvasQuickAddAction& action);

    // A chat card centred at the viewport centre (or `point`), in front and opened in the
    // sidebar; a prompt that is not blank is sent to it.
    void createChatCardAndOpenSidebar();
    Uuid createChatCardAndOpenSidebar(Point point, const std::optional<std::string>& initialPrompt);
    // A link card for the clipboard's address; "Clipboard doesn't contain a URL" when it
    // holds none.
    Task<void> createLinkCardFromClipboard();
    static std::optional<std::string> clipboardURLString(const PasteboardSnapshot& clipboard);
    Task<void> showBrowserExtensionGuide();
    void createTextCardWithTransparentBackground();
    // A text card on one of the swatch colours (white when none is given).
    void createDocumentCard();
    Uuid createRichTextCard(const std::optional<CodableColor>& backgroundColor);
    void createFolderCard();
    Task<void> openImagePicker();
    Task<void> openVideoPicker();
    Task<void> openFilePickerForAttachments();

private:
    void editNewCard(const Uuid& id);
    Task<void> pickFiles(std::vector<std::string> contentTypes, bool asAttachments);

    CanvasViewModel& m_viewModel;
    ModalRunner& m_modalRunner;
    TaskScheduler& m_scheduler;
    Ports m_ports;
};

} // namespace tolvin::desktop
