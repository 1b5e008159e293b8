/*
 * Carries edits, state and settings between one card and its editor page. Construction registers
 * the scripts and message handler, loads the document and attaches the controller. Page messages
 * then go to the controller or to the view's callbacks, and the controller's onTextChange posts
 * edited text to the main executor, which writes it into the card. In the other direction,
 * update() stores a fresh view value and passes on only a theme or text that differs from the one
 * last recorded. Those records keep the page's own edits from coming back to it as outside
 * changes, and a shared alive flag stops late work after destruction.
 */
#include "Model/Markdown/MarkdownWebEditorHost.hpp"

#include "Model/Markdown/MarkdownWebEditorDocument.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"

namespace tolvin::desktop {

namespace {

const Logger logger { "com.tolvin.desktop", "MarkdownWebEditor" };

// Serves the editor script at the page's address; every other request fails.
class EditorScriptResources final : public PageResourceHandler {
public:
    explicit EditorScriptResources(std::optional<std::filesystem::path> script) : m_script(std::move(script)) { }

    Result serve(const std::string& url) override
    {
        // The whole address must match, so the script's address with a query added is refused too.
        if (url != std::string(MarkdownWebEditorDocument::baseURL) + std::string(MarkdownWebEditorDocument::scriptFileName))
            return WebError("MarkdownWebEditor", 404, "No such resource.");
        if (!m_script)
            return WebError("MarkdownWebEditor", 404, "The markdown editor script is missing.");
        // The path was settled at construction, but the file is read on each request; a failed
        // read becomes a 500 result here instead of an exception leaving the handler.
        try {
            return PageResource { FileSystem::readRegularFile(*m_script), "text/javascript" };
        } catch (const std::exception& error) {
            return WebError("MarkdownWebEditor", 500, error.what());
        }
    }

private:
    std::optional<std::filesystem::path> m_script;
};

// Calls a callback of the view value through a copy: the call may update the host with a
// new value, replacing the function while it runs.
template<typename Function, typename... Args>
void callCopy(const Function& function, Args&&... args)
{
    if (const Function copy = function)
        copy(std::forward<Args>(args)...);
}

// A missing key and a value that is no boolean both read as false.
bool boolField(const AnyCodableValue& body, const char* key)
{
    const AnyCodableValue* value = body[key];
    return value && value->boolValue().value_or(false);
}

// Absent, non-string and unrecognised values all become body, so the controller is handed a valid
// option whatever the page sent.
RichTextHeadingOption headingOption(const AnyCodableValue& body)
{
    const AnyCodableValue* value = body["headingOption"];
    if (!value || !value->stringValue())
        return RichTextHeadingOption::body;
    return fromRawValue<RichTextHeadingOption>(*value->stringValue()).value_or(RichTextHeadingOption::body);
}

std::string stringField(const AnyCodableValue& body, const char* key, const std::string& fallback)
{
    const AnyCodableValue* value = body[key];
    return value && value->stringValue() ? *value->stringValue() : fallback;
}

} // namespace

// The page shares ownership of this handler, so it can outlive the host. The weak flag is
// therefore tested before m_host is touched.
class MarkdownWebEditorHost::MessageChannel final : public WebScriptMessageHandler {
public:
    MessageChannel(MarkdownWebEditorHost& host) : m_host(host), m_isAlive(host.m_isAlive) { }

    void didReceiveScriptMessage(const std::string& channel, const AnyCodableValue& body) override
    {
        if (m_isAlive.expired() || channel != MarkdownWebEditorDocument::messageHandlerName)
            return;
        // A page the view was made to show posts from the page's own address only.
        if (m_host.m_page->url() != std::string(MarkdownWebEditorDocument::baseURL))
            return;
        m_host.handleMessage(body);
    }

private:
    MarkdownWebEditorHost& m_host;
    std::weak_ptr<bool> m_isAlive;
};

MarkdownWebEditorHost::MarkdownWebEditorHost(
    PageViewFactory& pages, Executor& mainExecutor, std::shared_ptr<MarkdownEditorController> controller, MarkdownWebEditorView view)
    : m_mainExecutor(mainExecutor)
    , m_controller(std::move(controller))
    , m_view(std::move(view))
{
    // A missing script is logged once here; the page then loads without an editor and
    // never reports ready, so the card stays in its read-only rendering.
    auto resources = std::make_shared<EditorScriptResources>(MarkdownWebEditorDocument::scriptURL());
    m_page = pages.makePageView({ .kind = PageViewKind::markdownEditor, .resourceHandler = std::move(resources) });
    // readText is called directly here, not through callCopy, so the view must supply it; an empty
    // std::function would throw.
    m_page->addUserScript(MarkdownWebEditorDocument::bootstrapScript(m_view.readText(), m_view.theme));
    // Member initialisers have run by now, so m_isAlive is set and the channel can take its weak
    // reference to it.
    m_page->addScriptMessageHandler(std::string(MarkdownWebEditorDocument::messageHandlerName), std::make_shared<MessageChannel>(*this));
    m_page->addUserScript(MarkdownWebEditorDocument::errorForwarderScript());
    m_page->setDelegate(this);
    // Loading comes after the scripts, the handler and the delegate are in place, so that the page
    // cannot start without its bootstrap or post to a missing handler.
    loadEditorDocument();
    m_controller->attach(m_page);
    installTextWriter();
}

MarkdownWebEditorHost::~MarkdownWebEditorHost()
{
    // The host holds the only strong reference, so this expires the flag for the message channel
    // and for text writes already posted. It goes first because onTextChange is not cleared here
    // and the controller may live on.
    m_isAlive.reset();
    m_page->setDelegate(nullptr);
    m_page->removeScriptMessageHandler(std::string(MarkdownWebEditorDocument::messageHandlerName));
    m_page->stopLoading();
    m_controller->detachWebView();
}

void MarkdownWebEditorHost::loadEditorDocument()
{
    if (m_hasLoadedDocument)
        return;
    m_hasLoadedDocument = true;
    m_hasReportedDisplayReady = false;
    // The bootstrap script was built from this same text and theme, so recording them keeps the
    // first synchronisation from sending them again unchanged.
    m_lastKnownMarkdown = m_view.readText();
    m_lastAppliedTheme = m_view.theme;
    m_page->loadHTML(MarkdownWebEditorDocument::html(), std::string(MarkdownWebEditorDocument::baseURL));
}

void MarkdownWebEditorHost::installTextWriter()
{
    m_controller->onTextChange = [this, isAlive = std::weak_ptr(m_isAlive)](const std::string& markdown) {
        if (isAlive.expired() || markdown == m_view.readText())
            return;
        // Both tests are repeated inside the task, because the host may be gone or the card may
        // already hold this text by the time it runs.
        m_mainExecutor.post([this, isAlive, markdown] {
            if (isAlive.expired() || markdown == m_view.readText())
                return;
            // Recorded before the write, since writeText may lead straight back into update(),
            // which must already recognise the text as the page's own.
            m_lastWrittenMarkdown = markdown;
            callCopy(m_view.writeText, markdown);
        });
    };
}

void MarkdownWebEditorHost::synchroniseThemeAndMarkdown()
{
    if (!m_lastAppliedTheme || *m_lastAppliedTheme != m_view.theme) {
        m_controller->applyWebTheme(m_view.theme);
        m_lastAppliedTheme = m_view.theme;
    }
    // The card holding what the page wrote into it is no change from outside, even when
    // the page has moved on since (the write trails the typing by a turn or two).
    const std::string markdown = m_view.readText();
    // Say the page has gone from "a" through "ab" to "abc" and the card has just received "ab".
    // The last known text is "abc", so without this return the comparison below would bind the
    // older "ab" over newer typing.
    if (m_lastWrittenMarkdown == markdown)
        return;
    if (!m_lastKnownMarkdown || *m_lastKnownMarkdown != markdown) {
        m_controller->bindText(markdown);
        m_lastKnownMarkdown = markdown;
    }
}

void MarkdownWebEditorHost::update(MarkdownWebEditorView view)
{
    // Stored first, because the synchronisation below reads text and theme from m_view.
    m_view = std::move(view);
    m_controller->attach(m_page);
    installTextWriter();
    synchroniseThemeAndMarkdown();
}

void MarkdownWebEditorHost::handleMessage(const AnyCodableValue& body)
{
    const AnyCodableValue* type = body["type"];
    if (!body.isObject() || !type || !type->stringValue())
        return;
    const std::string& kind = *type->stringValue();
    if (kind == "ready") {
        // Marks the current text and theme as known, so later synchronisation leaves both alone
        // until one differs.
        m_lastKnownMarkdown = m_view.readText();
        m_lastAppliedTheme = m_view.theme;
        m_controller->webEditorDidBecomeReady();
        if (m_view.caretPoint)
            if (const auto point = m_view.caretPoint())
                m_controller->placeCaret(*point);
        reportDisplayReadyIfNeeded();
        applySelectionState(body);
        applyMeasuredHeight(body);
    } else if (kind == "change") {
        // A change without usable markdown falls back to the card's own text, so it cannot blank
        // the card; an empty string is a real value and does.
        const std::string markdown = stringField(body, "markdown", m_view.readText());
        // Set before the controller is called, so that an update caused by this edit compares
        // against the new text.
        m_lastKnownMarkdown = markdown;
        m_controller->handleWebEditorChange(markdown, stringField(body, "plainText", ""), headingOption(body),
            boolField(body, "hasSelectedTextRange"), boolField(body, "isSelectionInTable"));
        reportDisplayReadyIfNeeded();
        applyMeasuredHeight(body);
    } else if (kind == "focus") {
        callCopy(m_view.onEditingChange, true);
    } else if (kind == "blur") {
        m_controller->flushToBinding();
        callCopy(m_view.onEditingChange, false);
    } else if (kind == "escape") {
        callCopy(m_view.onEscape);
    } else if (kind == "error") {
        logger.error("Markdown web editor error", { { "message", stringField(body, "message", "Unknown error") } });
    }
}

void MarkdownWebEditorHost::reportDisplayReadyIfNeeded()
{
    if (m_hasReportedDisplayReady)
        return;
    // Both ready and change messages lead here, and the first one wins. The flag is set before the
    // callback so that a nested call cannot report twice.
    m_hasReportedDisplayReady = true;
    callCopy(m_view.onReadyToDisplay);
}

void MarkdownWebEditorHost::applySelectionState(const AnyCodableValue& body)
{
    m_controller->handleWebSelectionState(headingOption(body), boolField(body, "hasSelectedTextRange"), boolField(body, "isSelectionInTable"));
}

void MarkdownWebEditorHost::applyMeasuredHeight(const AnyCodableValue& body)
{
    // Without a numeric contentHeight the callback is not run and the card keeps the height it
    // had; a number is passed on as it is.
    const AnyCodableValue* height = body["contentHeight"];
    if (height && height->numberValue())
        callCopy(m_view.onHeightChange, *height->numberValue());
}

PageNavigationPolicy MarkdownWebEditorHost::decidePolicyForNavigationAction(const PageNavigationAction& action)
{
    // The page loaded here is the only one this view ever shows.
    return action.isOwnLoad ? PageNavigationPolicy::allow : PageNavigationPolicy::cancel;
}

void MarkdownWebEditorHost::webViewDidFinish()
{
    // The view may have been updated while the document was loading, so theme and text are
    // compared again now.
    m_controller->attach(m_page);
    synchroniseThemeAndMarkdown();
}

void MarkdownWebEditorHost::webViewDidFail(const WebError& error)
{
    logger.error("Markdown web editor navigation failed", { { "error", error.what() } });
}

void MarkdownWebEditorHost::webViewDidFailProvisionalNavigation(const WebError& error)
{
    logger.error("Markdown web editor provisional navigation failed", { { "error", error.what() } });
}

} // namespace tolvin::desktop
