/*
 * Keeps one markdown text in step between its owner, a web editor page and a native text surface.
 * Commands go to the page while it is attached and has reported ready; otherwise they are worked
 * out on the text surface's state and written back to it. Text and theme that arrive too early
 * wait in pending fields until webEditorDidBecomeReady sends them. Edits reach the owner through
 * propagate, which posts onTextChange to the main executor instead of calling it in place.
 */
#include "Model/Markdown/MarkdownEditorController.hpp"

#include "Platform/JsonWriter.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

// m_self is a shared cell holding this pointer, and it expires with the controller. Late callbacks
// take it weakly to learn whether the controller is still there; locking it keeps the cell alive,
// not the controller.
MarkdownEditorController::MarkdownEditorController(Executor& mainExecutor)
    : m_mainExecutor(mainExecutor)
    , m_self(std::make_shared<MarkdownEditorController*>(this))
{
}

MarkdownEditorController::~MarkdownEditorController() = default;

std::string MarkdownEditorController::javaScriptLiteral(const std::string& value)
{
    // A JSON string also serves as a JavaScript literal, so markdown with quotes or line feeds can
    // be placed in a script. Ill-formed UTF-8 has no such form and yields the empty literal.
    if (!unicode::isValidUTF8(value))
        return "\"\"";
    std::string literal;
    writeJsonString(literal, value);
    return literal;
}

std::string MarkdownEditorController::javaScriptObjectLiteral(const MarkdownWebEditorTheme& theme)
{
    try {
        return theme.toJSON().serialized();
    } catch (const std::exception&) {
        return "{}";
    }
}

bool MarkdownEditorController::canScript() const
{
    // Both tests are needed: the view is held weakly and may go away without detachWebView being
    // called, which leaves the ready flag set.
    return m_isWebEditorReady && !m_webView.expired();
}

void MarkdownEditorController::evaluate(const std::string& script)
{
    if (const auto view = m_webView.lock())
        view->evaluateJavaScript(script, [](PageView::ScriptResult) { });
}

void MarkdownEditorController::bindText(const std::string& text)
{
    // Compared before the text is overwritten. An edit made in the page that comes back from the
    // owner is equal here, so it is not pushed into the page again.
    const bool isChanged = text != m_currentText;
    m_currentText = text;
    m_pendingWebMarkdown = text;
    if (isChanged && canScript())
        pushMarkdownToWebEditor(text);
}

void MarkdownEditorController::flushToBinding()
{
    const auto view = m_webView.lock();
    if (!canScript() || !view) {
        // Without a usable page the text already held is the newest there is, so it goes out
        // directly.
        propagate(m_currentText);
        return;
    }
    view->evaluateJavaScript("window.TolvinMarkdownEditor?.getMarkdown();", [self = std::weak_ptr(m_self)](PageView::ScriptResult result) {
        const auto alive = self.lock();
        if (!alive)
            return;
        MarkdownEditorController& controller = **alive;
        const auto* value = std::get_if<AnyCodableValue>(&result);
        // A failed script or a reply that is not a string falls back to the text held when the
        // reply arrives.
        std::string markdown = value && value->stringValue() ? *value->stringValue() : controller.m_currentText;
        // The weak cell is checked again inside the posted task, since the controller may be
        // destroyed between the reply and its turn on the executor.
        controller.m_mainExecutor.post([self, markdown = std::move(markdown)] {
            if (const auto alive = self.lock()) {
                (*alive)->m_currentText = markdown;
                (*alive)->m_pendingWebMarkdown = markdown;
                (*alive)->propagate(markdown);
            }
        });
    });
}

void MarkdownEditorController::webEditorDidBecomeReady()
{
    // Has to be set first: the theme, text and focus calls below all test canScript and would
    // otherwise send nothing.
    m_isWebEditorReady = true;
    if (m_pendingWebTheme)
        applyWebTheme(*m_pendingWebTheme);
    pushMarkdownToWebEditor(m_pendingWebMarkdown.empty() ? m_currentText : m_pendingWebMarkdown);
    focusWebEditor();
}

void MarkdownEditorController::placeCaret(Point pagePoint)
{
    if (canScript())
        evaluate("window.TolvinMarkdownEditor?.placeCaretAt(" + std::to_string(pagePoint.x) + ", " + std::to_string(pagePoint.y) + ");");
}

void MarkdownEditorController::applyWebTheme(const MarkdownWebEditorTheme& theme)
{
    // Kept even when it can be sent now, so that a page that becomes ready later receives it as
    // well.
    m_pendingWebTheme = theme;
    if (canScript())
        evaluate("window.TolvinMarkdownEditor?.setTheme(" + javaScriptObjectLiteral(theme) + ");");
}

void MarkdownEditorController::attach(const std::shared_ptr<PageView>& webView)
{
    // A different view has to report ready for itself, while attaching the same one again keeps
    // its state.
    if (m_webView.lock() != webView)
        m_isWebEditorReady = false;
    m_webView = webView;
}

void MarkdownEditorController::detachWebView()
{
    m_webView.reset();
    m_isWebEditorReady = false;
    // The theme is forgotten on detaching and must be applied again for the next page, whereas the
    // text is kept and sent to it.
    m_pendingWebTheme.reset();
    m_webHasSelectedTextRange = false;
}

void MarkdownEditorController::handleWebEditorChange(const std::string& markdown, const std::string& plainText,
    RichTextHeadingOption headingOption, bool hasSelectedTextRange, bool isSelectionInTable)
{
    (void)plainText;
    // Taken before m_currentText changes. A report with the same markdown, such as a moved caret,
    // updates the selection state without notifying the owner.
    const bool isChanged = markdown != m_currentText;
    m_currentText = markdown;
    m_pendingWebMarkdown = markdown;
    handleWebSelectionState(headingOption, hasSelectedTextRange, isSelectionInTable);
    if (isChanged)
        propagate(markdown);
}

void MarkdownEditorController::handleWebSelectionState(RichTextHeadingOption headingOption, bool hasSelectedTextRange, bool isSelectionInTable)
{
    currentHeadingOption = headingOption;
    m_webHasSelectedTextRange = hasSelectedTextRange;
    this->isSelectionInTable = isSelectionInTable;
}

void MarkdownEditorController::propagate(const std::string& text)
{
    m_currentText = text;
    // The task copies the handler and the text and does not touch the controller, so it may run
    // after the controller is gone, and it calls the handler that was set when it was posted.
    m_mainExecutor.post([onTextChange = onTextChange, text] {
        if (onTextChange)
            onTextChange(text);
    });
}

void MarkdownEditorController::pushMarkdownToWebEditor(const std::string& markdown)
{
    if (canScript())
        evaluate("window.TolvinMarkdownEditor?.setMarkdown(" + javaScriptLiteral(markdown) + ");");
}

void MarkdownEditorController::focusWebEditor()
{
    if (canScript())
        evaluate("window.TolvinMarkdownEditor?.focus();");
}

bool MarkdownEditorController::runWebCommand(const std::string& name)
{
    // False tells runCommand that the page did not take the command and the text surface should.
    if (!canScript())
        return false;
    evaluate("window.TolvinMarkdownEditor?.runCommand(" + javaScriptLiteral(name) + ");");
    focusWebEditor();
    return true;
}

void MarkdownEditorController::runCommand(
    const std::string& name, const std::function<MarkdownTextState(const MarkdownTextState&)>& edit, bool updatesHeading)
{
    // The edit function is only the fallback, so a command runs in one place, not both. With
    // neither a page nor a surface it does nothing.
    if (runWebCommand(name) || !m_textSurface)
        return;
    const MarkdownTextState edited = edit(m_textSurface->textState());
    // Raised just while replaceText runs, which marks that change as the controller's own rather
    // than typing.
    m_isApplyingProgrammaticChange = true;
    m_textSurface->replaceText(edited);
    m_isApplyingProgrammaticChange = false;
    if (styleApplicationEnabled)
        m_textSurface->restyle();
    // The surface works in UTF-16, while the text handed to the owner is UTF-8.
    propagate(unicode::fromUTF16(edited.text));
    if (!updatesHeading)
        return;
    const RichTextHeadingOption option = MarkdownTextEdits::headingOption(edited);
    if (option != currentHeadingOption.get())
        currentHeadingOption = option;
}

void MarkdownEditorController::toggleBold()
{
    runCommand("toggleBold", [](const auto& state) { return MarkdownTextEdits::toggleInline(state, u"**"); });
}

void MarkdownEditorController::toggleItalic()
{
    runCommand("toggleItalic", [](const auto& state) { return MarkdownTextEdits::toggleInline(state, u"*"); });
}

void MarkdownEditorController::toggleUnderline()
{
    // Markdown has no underline marker, so an HTML pair is used, with different opening and
    // closing text.
    runCommand("toggleUnderline", [](const auto& state) { return MarkdownTextEdits::toggleInline(state, u"<u>", u"</u>"); });
}

void MarkdownEditorController::toggleStrikethrough()
{
    runCommand("toggleStrike", [](const auto& state) { return MarkdownTextEdits::toggleInline(state, u"~~"); });
}

void MarkdownEditorController::toggleInlineCode()
{
    runCommand("toggleCode", [](const auto& state) { return MarkdownTextEdits::toggleInline(state, u"`"); });
}

void MarkdownEditorController::insertBulletedList()
{
    runCommand("toggleBulletList", MarkdownTextEdits::toggleBulletedList);
}

void MarkdownEditorController::insertNumberedList()
{
    runCommand("toggleOrderedList", MarkdownTextEdits::toggleNumberedList);
}

void MarkdownEditorController::insertTable()
{
    runCommand("insertTable", MarkdownTextEdits::insertTable);
}

bool MarkdownEditorController::deleteTable()
{
    // Works in the page only; without one the text surface stays as it is and the result is false.
    return runWebCommand("deleteTable");
}

void MarkdownEditorController::applyHeading(int level)
{
    // The page's command names are kept within three levels: 0 gives "heading1" and 5 gives
    // "heading3". The text edit receives the level as passed.
    const std::string name = "heading" + std::to_string(std::clamp(level, 1, 3));
    runCommand(name, [level](const auto& state) { return MarkdownTextEdits::applyHeading(state, level); }, true);
}

void MarkdownEditorController::clearHeading()
{
    runCommand("clearHeading", MarkdownTextEdits::clearHeading, true);
}

} // namespace tolvin::desktop
