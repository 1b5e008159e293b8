#include "Model/Markdown/BackgroundMarkdownStyler.hpp"

#include "Model/Markdown/MarkdownEditorStyler.hpp"
#include "Platform/SerialExecutor.hpp"

#include <atomic>
#include <utility>

namespace tolvin::desktop {

// One request's state, shared with the worker: the worker skips a request superseded
// before it started, and the main loop hands over only the current request's result.
struct BackgroundMarkdownStyler::Request {
    std::atomic<bool> isSuperseded = false;
    Styled styled;
};

BackgroundMarkdownStyler::BackgroundMarkdownStyler(Executor& mainExecutor, Executor& worker)
    : m_mainExecutor(mainExecutor)
    , m_worker(worker)
{
}

BackgroundMarkdownStyler::~BackgroundMarkdownStyler()
{
    if (m_pending)
        m_pending->isSuperseded = true;
}

Executor& BackgroundMarkdownStyler::sharedWorker()
{
    // Never destroyed: work may still be posted to it while the process exits.
    static SerialExecutor* worker = new SerialExecutor();
    return *worker;
}

void BackgroundMarkdownStyler::request(const MarkdownRenderState& state, Styled styled)
{
    if (m_requested == state) {
        if (m_pending)
            m_pending->styled = std::move(styled);
        return;
    }
    if (m_pending)
        m_pending->isSuperseded = true;
    m_pending.reset();
    m_requested = state;
    if (state.markdown.size() <= inlineBytes) {
        m_isStyling = false;
        styled(std::make_shared<const StyledMarkdown>(MarkdownEditorStyler::apply(state.textViewState())));
        return;
    }
    m_isStyling = true;
    auto request = std::make_shared<Request>();
    request->styled = std::move(styled);
    m_pending = request;
    m_worker.post([self = this, request, view = state.textViewState(), &main = m_mainExecutor] {
        if (request->isSuperseded)
            return;
        auto result = std::make_shared<const StyledMarkdown>(MarkdownEditorStyler::apply(view));
        main.post([self, request, result = std::move(result)] {
            // A request superseded, or whose styler is gone, was marked on the main loop
            // before this turn.
            if (request->isSuperseded)
                return;
            self->m_pending.reset();
            self->m_isStyling = false;
            const Styled styled = std::move(request->styled);
            styled(result);
        });
    });
}

} // namespace tolvin::desktop
