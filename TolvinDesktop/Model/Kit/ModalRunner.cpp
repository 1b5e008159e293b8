/*
 * Turns callback-style dialogs into single steps of a coroutine. Each ModalRunner method wraps the
 * matching virtual present function in a PresentAwaiter and awaits it. On suspension the awaiter
 * shows the dialog; the first answer goes into a shared slot, and the job's scheduler supplies the
 * function that resumes the task, which then reads the slot.
 */
#include "Model/Kit/ModalRunner.hpp"

namespace tolvin::desktop {

std::optional<size_t> ModalResponse::buttonIndex() const
{
    // Cancel's 0 lies below the button range. Without this test the negative difference would wrap
    // to a huge size_t; 1002 gives index 2.
    if (rawValue < firstButton().rawValue)
        return std::nullopt;
    return static_cast<size_t>(rawValue - firstButton().rawValue);
}

// Shows a dialog through `present` and resumes with its one answer; `fallback` when the
// dialog went away without one.
template<typename Answer>
struct ModalRunner::PresentAwaiter {
    struct Slot {
        std::optional<Answer> value;
    };
    using Present = std::function<std::unique_ptr<ModalPresentation>(std::function<void(Answer)>)>;

    Present present;
    Answer fallback;
    // Owned by the awaiter alone: the callback holds it weakly, so an answer that comes after the
    // awaiter is destroyed finds no slot and does nothing.
    std::shared_ptr<Slot> answer {};
    // Declared last, hence destroyed first. As the awaiter is a local of the coroutine, the dialog
    // object lives until that coroutine ends or is destroyed.
    std::unique_ptr<ModalPresentation> presentation {};

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        // Token, slot and resumer must exist before `present` is called, since the callback may
        // run inside that call.
        const auto token = detail::beginSuspension(handle);
        answer = std::make_shared<Slot>();
        auto resume = handle.promise().job()->scheduler().laterResumer(token);
        presentation = present([weak = std::weak_ptr(answer), resume](Answer value) {
            const auto slot = weak.lock();
            // Only the first answer counts, so one suspension is resumed at most once from here.
            if (!slot || slot->value)
                return;
            slot->value = std::move(value);
            resume();
        });
    }
    // `answer` is set by then, because await_ready() is false and await_suspend() has run.
    Answer await_resume() const { return answer->value.value_or(fallback); }
};

// `alert` is taken by value and so lives in the coroutine frame; that keeps the reference captured
// below valid across the suspension.
Task<ModalResponse> ModalRunner::run(Alert alert)
{
    // The awaiter is a local (GCC 12 mishandles temporaries that outlive a suspension).
    PresentAwaiter<ModalResponse> awaiter {
        [this, &alert](std::function<void(ModalResponse)> answer) { return present(alert, std::move(answer)); }, ModalResponse::cancel()
    };
    const ModalResponse response = co_await awaiter;
    co_return response;
}

Task<std::optional<std::filesystem::path>> ModalRunner::chooseFolder(OpenPanel panel)
{
    using Folder = std::optional<std::filesystem::path>;
    PresentAwaiter<Folder> awaiter {
        [this, &panel](std::function<void(Folder)> answer) { return presentOpenPanel(panel, std::move(answer)); }, std::nullopt
    };
    Folder folder = co_await awaiter;
    co_return folder;
}

Task<AlertTextAnswer> ModalRunner::run(Alert alert, AlertTextField field)
{
    PresentAwaiter<AlertTextAnswer> awaiter {
        [this, &alert, &field](std::function<void(AlertTextAnswer)> answer) { return presentTextFieldAlert(alert, field, std::move(answer)); },
        AlertTextAnswer {}
    };
    AlertTextAnswer answer = co_await awaiter;
    co_return answer;
}

Task<std::optional<SavePanelAnswer>> ModalRunner::chooseSaveDestination(SavePanel panel)
{
    using Answer = std::optional<SavePanelAnswer>;
    PresentAwaiter<Answer> awaiter {
        [this, &panel](std::function<void(Answer)> answer) { return presentSavePanel(panel, std::move(answer)); }, std::nullopt
    };
    Answer answer = co_await awaiter;
    co_return answer;
}

Task<std::vector<std::filesystem::path>> ModalRunner::chooseFiles(OpenFilesPanel panel)
{
    using Files = std::vector<std::filesystem::path>;
    PresentAwaiter<Files> awaiter {
        [this, &panel](std::function<void(Files)> answer) { return presentOpenFilesPanel(panel, std::move(answer)); }, Files {}
    };
    Files files = co_await awaiter;
    co_return files;
}

} // namespace tolvin::desktop
