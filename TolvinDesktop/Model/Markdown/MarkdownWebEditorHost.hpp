// Hosts a text card's editor page in a live page view: loads the page once with the
// card's markdown and theme in its bootstrap, serves the editor script, turns the page's
// messages (ready, change, focus, blur, escape, error) into calls on the card's controller and
// the card view's callbacks, and keeps theme and markdown in step on every update. The
// page stays where it was loaded: every other navigation is refused, and messages are
// taken only while the view shows the page's own address.
#pragma once

#include "Model/Markdown/MarkdownEditorController.hpp"
#include "Model/Markdown/MarkdownWebEditorTheme.hpp"
#include "Platform/Executor.hpp"
#include "Platform/PageView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

// What the card view hands the host on every update.
struct MarkdownWebEditorView {
    // The card's markdown (a binding: read, and written when the page reports edits).
    std::function<std::string()> readText;
    std::function<void(const std::string&)> writeText;
    MarkdownWebEditorTheme theme;
    // Whether the page shows its own vertical scroller (a card with a fixed frame).
    bool allowsInternalScrolling = false;
    std::function<void()> onReadyToDisplay;
    std::function<void(bool)> onEditingChange;
    std::function<void(double)> onHeightChange;
    // Escape pressed in the page, after every key before it has reached the page's text.
    std::function<void()> onEscape;
    // Where the caret goes once the page is ready, in the page's coordinates; none: the
    // end of the text.
    std::function<std::optional<Point>()> caretPoint;
};

class MarkdownWebEditorHost final : public PageViewDelegate {
public:
    // Makes the page view and starts loading the page. Throws WebError when no view can
    // be made.
    MarkdownWebEditorHost(PageViewFactory& pages, Executor& mainExecutor, std::shared_ptr<MarkdownEditorController> controller,
        MarkdownWebEditorView view);
    // Detaches the page from the controller and drops its message handler.
    ~MarkdownWebEditorHost() override;
    MarkdownWebEditorHost(const MarkdownWebEditorHost&) = delete;
    MarkdownWebEditorHost& operator=(const MarkdownWebEditorHost&) = delete;

    const std::shared_ptr<PageView>& pageView() const { return m_page; }
    const MarkdownWebEditorView& view() const { return m_view; }
    bool hasReportedDisplayReady() const { return m_hasReportedDisplayReady; }

    // The newest view value: theme and markdown reach a loaded page through the controller.
    void update(MarkdownWebEditorView view);
    // One page message ("tolvinMarkdownEditor"); anything malformed is ignored.
    void handleMessage(const AnyCodableValue& body);

    PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction& action) override;
    void webViewDidFinish() override;
    void webViewDidFail(const WebError& error) override;
    void webViewDidFailProvisionalNavigation(const WebError& error) override;

private:
    class MessageChannel;

    void loadEditorDocument();
    void synchroniseThemeAndMarkdown();
    void installTextWriter();
    void reportDisplayReadyIfNeeded();
    void applySelectionState(const AnyCodableValue& body);
    void applyMeasuredHeight(const AnyCodableValue& body);

    Executor& m_mainExecutor;
    std::shared_ptr<MarkdownEditorController> m_controller;
    MarkdownWebEditorView m_view;
    std::shared_ptr<PageView> m_page;
    bool m_hasLoadedDocument = false;
    bool m_hasReportedDisplayReady = false;
    std::optional<std::string> m_lastKnownMarkdown;
    // What the page's edits last wrote into the card.
    std::optional<std::string> m_lastWrittenMarkdown;
    std::optional<MarkdownWebEditorTheme> m_lastAppliedTheme;
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

} // namespace tolvin::desktop
