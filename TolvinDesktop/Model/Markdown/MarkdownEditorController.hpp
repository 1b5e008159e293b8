// The one object through which a text card's editing surface is driven. The card view
// binds the card's markdown into it and asks for the edited markdown back; the toolbar
// sends it formatting commands and watches its heading and table state; the editor page's
// host attaches the page and forwards the page's reports. Commands go to the page once it
// has reported ready; before that they fall back to an attached plain-text surface, or do
// nothing. Edited markdown leaves only through `onTextChange`, always on a later
// main-loop turn. Main thread only.
#pragma once

#include "Model/Markdown/MarkdownTextEdits.hpp"
#include "Model/Markdown/MarkdownWebEditorTheme.hpp"
#include "Model/Markdown/RichTextHeadingOption.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/PageView.hpp"
#include "Platform/Published.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

// An editor that holds the markdown source as plain text (the text-view back end).
class MarkdownEditorTextSurface {
public:
    virtual ~MarkdownEditorTextSurface() = default;
    virtual MarkdownTextState textState() const = 0;
    // Shows `state`'s text with its selection.
    virtual void replaceText(const MarkdownTextState& state) = 0;
    // Runs the markdown styler over the text.
    virtual void restyle() = 0;
};

class MarkdownEditorController final : public ObservableObject {
public:
    explicit MarkdownEditorController(Executor& mainExecutor);
    ~MarkdownEditorController();
    MarkdownEditorController(const MarkdownEditorController&) = delete;
    MarkdownEditorController& operator=(const MarkdownEditorController&) = delete;

    Published<RichTextHeadingOption> currentHeadingOption { *this, RichTextHeadingOption::body };
    Published<bool> isSelectionInTable { *this, false };

    // Where edited markdown goes (the page's host writes it into the card).
    std::function<void(const std::string&)> onTextChange;
    // The text-surface back end restyles after each of its edits.
    bool styleApplicationEnabled = true;

    const std::string& currentText() const { return m_currentText; }
    const std::string& pendingWebMarkdown() const { return m_pendingWebMarkdown; }
    bool isWebEditorReady() const { return m_isWebEditorReady; }
    bool webHasSelectedTextRange() const { return m_webHasSelectedTextRange; }
    bool isApplyingProgrammaticChange() const { return m_isApplyingProgrammaticChange; }

    // For the card view and the page's host.
    void bindText(const std::string& text);
    void flushToBinding();
    void webEditorDidBecomeReady();
    // Puts the page's caret at the text nearest `pagePoint` (the page's coordinates); one
    // outside the text leaves it where it is.
    void placeCaret(Point pagePoint);
    void applyWebTheme(const MarkdownWebEditorTheme& theme);
    void attach(const std::shared_ptr<PageView>& webView);
    void detachWebView();
    void handleWebEditorChange(const std::string& markdown, const std::string& plainText, RichTextHeadingOption headingOption,
        bool hasSelectedTextRange, bool isSelectionInTable);
    void handleWebSelectionState(RichTextHeadingOption headingOption, bool hasSelectedTextRange, bool isSelectionInTable);
    // Not owned; null detaches.
    void attach(MarkdownEditorTextSurface* textSurface) { m_textSurface = textSurface; }

    // For the toolbar.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikethrough();
    void toggleInlineCode();
    void insertBulletedList();
    void insertNumberedList();
    void insertTable();
    // Whether the command was sent to the page.
    bool deleteTable();
    void applyHeading(int level);
    void clearHeading();

    // `value` as a JSON string literal; two quotes when it cannot be encoded.
    static std::string javaScriptLiteral(const std::string& value);
    // The theme as a JSON object; "{}" when it cannot be encoded.
    static std::string javaScriptObjectLiteral(const MarkdownWebEditorTheme& theme);

private:
    bool canScript() const;
    void evaluate(const std::string& script);
    void propagate(const std::string& text);
    void pushMarkdownToWebEditor(const std::string& markdown);
    void focusWebEditor();
    bool runWebCommand(const std::string& name);
    // Runs a command on the page, else `edit` on the text surface.
    void runCommand(const std::string& name, const std::function<MarkdownTextState(const MarkdownTextState&)>& edit, bool updatesHeading = false);

    Executor& m_mainExecutor;
    std::weak_ptr<PageView> m_webView;
    MarkdownEditorTextSurface* m_textSurface = nullptr;
    std::string m_currentText;
    bool m_isApplyingProgrammaticChange = false;
    bool m_isWebEditorReady = false;
    std::string m_pendingWebMarkdown;
    std::optional<MarkdownWebEditorTheme> m_pendingWebTheme;
    bool m_webHasSelectedTextRange = false;
    // Held weakly by deferred work, which does nothing once the controller is gone.
    std::shared_ptr<MarkdownEditorController*> m_self;
};

} // namespace tolvin::desktop
