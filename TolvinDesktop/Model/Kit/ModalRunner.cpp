#include "Model/Kit/ModalRunner.hpp"

namespace tolvin::desktop {

std::optional<size_t> ModalResponse::buttonIndex() const
{
    if (rawValue < firstButton().rawValue)
        return std::nullopt;
    return static_cast<size_t>(rawValue - firstButton().rawValue);
}

namespace {

struct Answer {
    std::optional<ModalResponse> response;
};

} // namespace

struct ModalRunner::PresentAwaiter {
    ModalRunner& runner;
    const Alert& alert;
    std::shared_ptr<Answer> answer;
    std::unique_ptr<ModalPresentation> presentation;

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        const auto token = detail::beginSuspension(handle);
        answer = std::make_shared<Answer>();
        auto resume = handle.promise().job()->scheduler().laterResumer(token);
        presentation = runner.present(alert, [weak = std::weak_ptr(answer), resume](ModalResponse response) {
            const auto answer = weak.lock();
            if (!answer || answer->response)
                return;
            answer->response = response;
            resume();
        });
    }
    ModalResponse await_resume() const { return answer->response.value_or(ModalResponse::cancel()); }
};

Task<ModalResponse> ModalRunner::run(Alert alert)
{
    const ModalResponse response = co_await PresentAwaiter { *this, alert, nullptr, nullptr };
    co_return response;
}

} // namespace tolvin::desktop
