// Dialogs as a step of a Task: shown without a nested main loop, answered later.
//
//     const ModalResponse answer = co_await m_modalRunner.run(alert);
//     if (answer == ModalResponse::firstButton()) ...
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// An alert: a message, details and buttons, the first being the default.
struct Alert {
    enum class Style { warning, informational, critical };

    Style style = Style::warning;
    std::string messageText;
    std::string informativeText;
    // In order; without any, the alert has one "OK" button.
    std::vector<std::string> buttons;

    bool operator==(const Alert&) const = default;
};

// How a dialog ended, with the platform's raw values: the buttons of an alert answer
// 1000, 1001, 1002, … in their order; a dialog closed without a choice answers cancel (0).
struct ModalResponse {
    int rawValue = 0;

    static constexpr ModalResponse cancel() { return { 0 }; }
    static constexpr ModalResponse firstButton() { return { 1000 }; }
    static constexpr ModalResponse secondButton() { return { 1001 }; }
    static constexpr ModalResponse thirdButton() { return { 1002 }; }
    static constexpr ModalResponse button(size_t index) { return { 1000 + static_cast<int>(index) }; }

    // The index of the chosen button, absent for cancel.
    std::optional<size_t> buttonIndex() const;

    bool operator==(const ModalResponse&) const = default;
};

// A panel that chooses one folder; its confirming button reads `prompt`.
struct OpenPanel {
    std::string prompt = "Open";

    bool operator==(const OpenPanel&) const = default;
};

// A single-line text field shown below an alert's texts (the initial focus).
struct AlertTextField {
    std::string text;
    std::string placeholder;

    bool operator==(const AlertTextField&) const = default;
};

// How an alert with a text field ended, and the field's text then.
struct AlertTextAnswer {
    ModalResponse response = ModalResponse::cancel();
    std::string text;
};

// A list beside a save panel's name field ("Format:"): one of `options`, (id, title) in
// the list's order, initially `selected`.
struct SavePanelChoice {
    std::string label;
    std::vector<std::pair<std::string, std::string>> options;
    std::string selected;

    bool operator==(const SavePanelChoice&) const = default;
};

// A panel that names a new file or folder. With `checkBoxTitle`, it carries one
// check box, initially `checkBoxState`.
struct SavePanel {
    std::string title;
    std::string message;
    std::string prompt = "Save";
    std::string nameFieldLabel;
    std::string proposedName;
    std::optional<std::filesystem::path> directory {};
    std::optional<std::string> checkBoxTitle {};
    bool checkBoxState = false;
    // MIME types the panel lists; empty: any file.
    std::vector<std::string> allowedContentTypes {};
    std::optional<SavePanelChoice> choice {};

    bool operator==(const SavePanel&) const = default;
};

struct SavePanelAnswer {
    std::filesystem::path url;
    bool checkBoxState = false;
    // The id of the option chosen in the panel's list; empty without one.
    std::string choice {};
};

// A panel that chooses existing files (never folders).
struct OpenFilesPanel {
    std::string title;
    std::string prompt = "Open";
    bool allowsMultipleSelection = true;
    // MIME types (wildcards such as "image/*" too) the panel offers; empty: any file.
    std::vector<std::string> allowedContentTypes {};

    bool operator==(const OpenFilesPanel&) const = default;
};

// A dialog on screen. Destroying it before it was answered closes it without an answer
// (the task that waited for it is gone).
class ModalPresentation {
public:
    virtual ~ModalPresentation() = default;
};

// Shows dialogs. The application's runner shows GTK windows; tests script the answers.
class ModalRunner : public TaskOwner {
public:
    virtual ~ModalRunner() = default;

    // Shows `alert` and resumes with the answer. Nothing further happens when the runner
    // is gone before the answer.
    Task<ModalResponse> run(Alert alert);
    // Shows the panel and resumes with the folder chosen; none when it was cancelled.
    Task<std::optional<std::filesystem::path>> chooseFolder(OpenPanel panel);
    // Shows `alert` with a text field and resumes with the answer and the field's text.
    Task<AlertTextAnswer> run(Alert alert, AlertTextField field);
    // Shows the save panel; none when it was cancelled.
    Task<std::optional<SavePanelAnswer>> chooseSaveDestination(SavePanel panel);
    // Shows the files panel; empty when it was cancelled.
    Task<std::vector<std::filesystem::path>> chooseFiles(OpenFilesPanel panel);

protected:
    // Shows `alert` and calls `answer` once, on the main thread, when the user has chosen
    // (possibly before returning). Returns what keeps the dialog on screen.
    virtual std::unique_ptr<ModalPresentation> present(const Alert& alert, std::function<void(ModalResponse)> answer) = 0;
    // The same for a folder panel; `answer` gets none when it is cancelled.
    virtual std::unique_ptr<ModalPresentation> presentOpenPanel(const OpenPanel& panel,
        std::function<void(std::optional<std::filesystem::path>)> answer)
        = 0;
    virtual std::unique_ptr<ModalPresentation> presentTextFieldAlert(const Alert& alert, const AlertTextField& field,
        std::function<void(AlertTextAnswer)> answer)
        = 0;
    virtual std::unique_ptr<ModalPresentation> presentSavePanel(const SavePanel& panel,
        std::function<void(std::optional<SavePanelAnswer>)> answer)
        = 0;
    virtual std::unique_ptr<ModalPresentation> presentOpenFilesPanel(const OpenFilesPanel& panel,
        std::function<void(std::vector<std::filesystem::path>)> answer)
        = 0;

private:
    template<typename Answer>
    struct PresentAwaiter;
};

} // namespace tolvin::desktop
