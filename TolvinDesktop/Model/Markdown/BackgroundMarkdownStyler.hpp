// Styles read-only markdown off the main loop, so that a long or hostile note never holds
// it up: a request supersedes the one before it, the newest state's styling reaches its
// callback on the main executor, and styling of a state asked for before a newer one is
// dropped (skipped when it has not started). A short text, whose styling is bounded, is
// styled at once instead, so that it shows in the same frame.
#pragma once

#include "Model/Markdown/MarkdownRenderState.hpp"
#include "Model/Markdown/StyledMarkdown.hpp"
#include "Platform/Executor.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class BackgroundMarkdownStyler {
public:
    using Styled = std::function<void(std::shared_ptr<const StyledMarkdown>)>;

    // Texts up to this many bytes are styled inline.
    static constexpr size_t inlineBytes = 4096;

    // `worker` and `mainExecutor` must outlive the work posted to them (the process-wide
    // worker and main executor do).
    BackgroundMarkdownStyler(Executor& mainExecutor, Executor& worker = sharedWorker());
    ~BackgroundMarkdownStyler();
    BackgroundMarkdownStyler(const BackgroundMarkdownStyler&) = delete;
    BackgroundMarkdownStyler& operator=(const BackgroundMarkdownStyler&) = delete;

    // Styles `state` and hands the result to `styled` (inline for a short text, else on a
    // later turn of the main loop unless a newer request came first). The state last
    // requested is not styled again: while it is being styled, `styled` replaces its
    // callback; once styled, the call does nothing.
    void request(const MarkdownRenderState& state, Styled styled);
    // Whether a requested state's styling has not arrived yet.
    bool isStyling() const { return m_isStyling; }
    const std::optional<MarkdownRenderState>& requestedState() const { return m_requested; }

    // The one worker of the process's text views.
    static Executor& sharedWorker();

private:
    struct Request;

    Executor& m_mainExecutor;
    Executor& m_worker;
    std::optional<MarkdownRenderState> m_requested;
    std::shared_ptr<Request> m_pending;
    bool m_isStyling = false;
};

} // namespace tolvin::desktop
