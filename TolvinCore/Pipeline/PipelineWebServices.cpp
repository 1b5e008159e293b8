/*
 * Keeps one process-wide set of page services behind a mutex and hands out copies whose empty
 * slots are filled with defaults. The default renderer bridges a blocking caller to the main
 * executor: it posts the work there, waits on a future, and receives the page or the error through
 * the shared promise.
 */
#include "Pipeline/PipelineWebServices.hpp"

#include "Data/Capture/HTMLSanitizer.hpp"
#include "Data/Capture/WebRenderer.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/Executor.hpp"

#include <future>
#include <memory>
#include <mutex>

namespace tolvin {

namespace {

std::mutex& servicesMutex()
{
    static std::mutex mutex;
    return mutex;
}

PipelineWebServices& installedServices()
{
    static PipelineWebServices services;
    return services;
}

} // namespace

PipelineWebServices PipelineWebServices::current()
{
    // The lock covers only the copy. Defaults go into that copy, so the installed set keeps its
    // empty slots and no service runs under the lock.
    auto services = [] {
        const std::lock_guard lock(servicesMutex());
        return installedServices();
    }();
    if (!services.renderPage)
        services.renderPage = renderWithWebRenderer;
    if (!services.sanitizeHTML)
        services.sanitizeHTML = HTMLSanitizer::sanitize;
    return services;
}

void PipelineWebServices::install(PipelineWebServices services)
{
    const std::lock_guard lock(servicesMutex());
    installedServices() = std::move(services);
}

NormalizedPayload PipelineWebServices::renderWithWebRenderer(const Url& url, std::chrono::duration<double> timeout)
{
    auto& mainExecutor = Executor::main();
    // Waiting here for work queued behind this very call would never end.
    if (mainExecutor.isCurrent())
        throw PipelineError::invalidInput("Web pages cannot be rendered for a pipeline that runs on the main executor");

    // The posted work can return before the render callback fires, so the promise is shared by
    // both.
    auto outcome = std::make_shared<std::promise<WebRenderer::Outcome>>();
    auto result = outcome->get_future();
    mainExecutor.post([url, timeout, outcome] {
        try {
            // Kept alive until its render completes, then dropped outside its own callback.
            auto holder = std::make_shared<std::shared_ptr<WebRenderer>>(WebRenderer::create());
            (*holder)->render(url, timeout, false, false, [holder, outcome](WebRenderer::Outcome rendered) {
                outcome->set_value(std::move(rendered));
                Executor::main().post([holder] { holder->reset(); });
            });
        } catch (...) {
            // Passes a failure to create or start the renderer to the waiting thread, where
            // result.get() rethrows it.
            outcome->set_exception(std::current_exception());
        }
    });
    auto rendered = result.get();
    // A failed render arrives as a value, and becomes an exception only here, on the caller's
    // thread.
    if (auto* error = std::get_if<WebError>(&rendered))
        throw *error;
    return std::get<NormalizedPayload>(std::move(rendered));
}

} // namespace tolvin
