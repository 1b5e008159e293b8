// A ModalRunner for tests: records the alerts and panels shown and answers them from a
// script (alerts also when the test says so).
#pragma once

#include "Model/Kit/ModalRunner.hpp"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tolvin::desktop::testing {

class ScriptedModalRunner final : public ModalRunner {
public:
    // Answers given, in order, to the next alerts shown; an alert shown with nothing
    // scripted waits for answer().
    void script(ModalResponse response) { m_script.push_back(response); }

    // Folders given, in order, to the next folder panels; a panel with nothing scripted
    // is cancelled.
    void scriptFolder(std::optional<std::filesystem::path> folder) { m_folders.push_back(std::move(folder)); }
    const std::vector<OpenPanel>& presentedPanels() const { return m_panels; }

    // Answers with text for the next alerts with a text field; one with nothing scripted
    // is cancelled.
    void scriptText(ModalResponse response, std::string text) { m_texts.push_back({ response, std::move(text) }); }
    const std::vector<AlertTextField>& presentedFields() const { return m_fields; }

    // Answers for the next save panels; none (or nothing scripted) cancels.
    void scriptSave(std::optional<SavePanelAnswer> answer) { m_saves.push_back(std::move(answer)); }
    const std::vector<SavePanel>& presentedSavePanels() const { return m_savePanels; }

    // Files for the next files panels; nothing scripted cancels.
    void scriptFiles(std::vector<std::filesystem::path> files) { m_files.push_back(std::move(files)); }
    const std::vector<OpenFilesPanel>& presentedFilesPanels() const { return m_filesPanels; }

    const std::vector<Alert>& presented() const { return m_presented; }
    bool isShowing() const { return static_cast<bool>(*m_pending); }

    // Answers the alert on screen; false when none is waiting.
    bool answer(ModalResponse response)
    {
        auto pending = std::exchange(*m_pending, nullptr);
        if (!pending)
            return false;
        pending(response);
        return true;
    }

protected:
    std::unique_ptr<ModalPresentation> present(const Alert& alert, std::function<void(ModalResponse)> answer) override
    {
        m_presented.push_back(alert);
        if (!m_script.empty()) {
            const ModalResponse response = m_script.front();
            m_script.pop_front();
            answer(response);
            return std::make_unique<Presentation>(nullptr);
        }
        *m_pending = std::move(answer);
        return std::make_unique<Presentation>(m_pending);
    }

    std::unique_ptr<ModalPresentation> presentOpenPanel(const OpenPanel& panel,
        std::function<void(std::optional<std::filesystem::path>)> answer) override
    {
        m_panels.push_back(panel);
        std::optional<std::filesystem::path> folder;
        if (!m_folders.empty()) {
            folder = m_folders.front();
            m_folders.pop_front();
        }
        answer(std::move(folder));
        return std::make_unique<Presentation>(nullptr);
    }

    std::unique_ptr<ModalPresentation> presentTextFieldAlert(const Alert& alert, const AlertTextField& field,
        std::function<void(AlertTextAnswer)> answer) override
    {
        m_presented.push_back(alert);
        m_fields.push_back(field);
        answer(next(m_texts).value_or(AlertTextAnswer {}));
        return std::make_unique<Presentation>(nullptr);
    }

    std::unique_ptr<ModalPresentation> presentSavePanel(const SavePanel& panel,
        std::function<void(std::optional<SavePanelAnswer>)> answer) override
    {
        m_savePanels.push_back(panel);
        answer(next(m_saves).value_or(std::nullopt));
        return std::make_unique<Presentation>(nullptr);
    }

    std::unique_ptr<ModalPresentation> presentOpenFilesPanel(const OpenFilesPanel& panel,
        std::function<void(std::vector<std::filesystem::path>)> answer) override
    {
        m_filesPanels.push_back(panel);
        answer(next(m_files).value_or(std::vector<std::filesystem::path> {}));
        return std::make_unique<Presentation>(nullptr);
    }

private:
    template<typename T>
    static std::optional<T> next(std::deque<T>& script)
    {
        if (script.empty())
            return std::nullopt;
        T value = std::move(script.front());
        script.pop_front();
        return value;
    }

    using Pending = std::function<void(ModalResponse)>;

    // Closing the alert (its task is gone) leaves nothing to answer.
    struct Presentation final : ModalPresentation {
        explicit Presentation(std::shared_ptr<Pending> pending) : pending(std::move(pending)) { }
        ~Presentation() override
        {
            if (pending)
                *pending = nullptr;
        }
        std::shared_ptr<Pending> pending;
    };

    std::deque<ModalResponse> m_script;
    std::deque<std::optional<std::filesystem::path>> m_folders;
    std::vector<OpenPanel> m_panels;
    std::deque<AlertTextAnswer> m_texts;
    std::vector<AlertTextField> m_fields;
    std::deque<std::optional<SavePanelAnswer>> m_saves;
    std::vector<SavePanel> m_savePanels;
    std::deque<std::vector<std::filesystem::path>> m_files;
    std::vector<OpenFilesPanel> m_filesPanels;
    std::vector<Alert> m_presented;
    std::shared_ptr<Pending> m_pending = std::make_shared<Pending>();
};

} // namespace tolvin::desktop::testing
