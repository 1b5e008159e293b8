// A ModalRunner for tests: records the alerts and folder panels shown and answers them
// from a script (alerts also when the test says so).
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

private:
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
    std::vector<Alert> m_presented;
    std::shared_ptr<Pending> m_pending = std::make_shared<Pending>();
};

} // namespace tolvin::desktop::testing
