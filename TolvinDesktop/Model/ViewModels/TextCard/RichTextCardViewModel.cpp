/*
 * Works out what a text card shows and keeps its editor controller in step with the stored
 * markdown. Text, font and colours are read through the card binding on each call, so they follow
 * the stored card. Edit mode, frame size, the display-ready flag and the measured height are held
 * here, and the steps that change the flag or the height later emit didChange. Text goes to the
 * controller on appearing and on each reported markdown change, and comes back through a flush
 * when editing ends.
 */
#include "Model/ViewModels/TextCard/RichTextCardViewModel.hpp"

#include "Model/Markdown/MarkdownBlankLineContract.hpp"
#include "Model/Markdown/MarkdownHead.hpp"
#include "Model/Markdown/MarkdownStylerAppearance.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

Rgba rgba(const CodableColor& color)
{
    return { color.red, color.green, color.blue, color.opacity };
}

} // namespace

// The executor is kept by reference and must outlive this object.
RichTextCardViewModel::RichTextCardViewModel(Executor& mainExecutor, RichTextCardBinding card, bool isEditable,
    std::optional<Size> frameSize, bool showsBackground, std::shared_ptr<MarkdownEditorController> editorController)
    : m_mainExecutor(mainExecutor)
    , m_card(std::move(card))
    , m_isEditable(isEditable)
    , m_frameSize(frameSize)
    , m_showsBackground(showsBackground)
    , m_editorController(editorController ? std::move(editorController) : std::make_shared<MarkdownEditorController>(mainExecutor))
{
}

double RichTextCardViewModel::contentWidth() const
{
    const double width = m_frameSize ? m_frameSize->width : targetWidth;
    // Padding comes off both sides: a 300-wide frame leaves 276, and a frame of 25 or less leaves
    // 1, so the width never reaches zero or below.
    return std::max(width - 2 * cardPadding, 1.0);
}

std::optional<double> RichTextCardViewModel::boundedEditorHeight() const
{
    if (!m_frameSize)
        return std::nullopt;
    return std::max(m_frameSize->height - 2 * cardPadding, 1.0);
}

double RichTextCardViewModel::editorMinHeight()
{
    return CanvasViewModel::minHeight(CardKind::richText);
}

std::string RichTextCardViewModel::bodyText() const
{
    return MarkdownBlankLineContract::visibleContent(card().richText());
}

std::string RichTextCardViewModel::renderedMarkdown() const
{
    return MarkdownBlankLineContract::renderableMarkdown(card().richText());
}

bool RichTextCardViewModel::hasVisibleText() const
{
    // A body of only whitespace counts as empty, so it gets the placeholder.
    return !unicode::trimmingWhitespace(bodyText()).empty();
}

double RichTextCardViewModel::effectiveFontScale() const
{
    return card().richTextFontScale();
}

Rgba RichTextCardViewModel::effectiveEditorTextColor() const
{
    const auto color = card().richTextTextColor();
    return color ? rgba(*color) : defaultMarkdownTextColor;
}

Rgba RichTextCardViewModel::effectiveEditorBackgroundColor() const
{
    const auto color = card().richTextBackgroundColor();
    return color ? rgba(*color) : Rgba { 0, 0, 0, 0 };
}

MarkdownWebEditorTheme RichTextCardViewModel::editorTheme() const
{
    return MarkdownWebEditorTheme::make(
        effectiveFontScale(), card().richTextFontName(), effectiveEditorTextColor(), effectiveEditorBackgroundColor());
}

Rgba RichTextCardViewModel::cardBackgroundColor() const
{
    const auto color = card().richTextBackgroundColor();
    if (!m_showsBackground || !color)
        return { 0, 0, 0, 0 };
    // Alpha is forced to 1 because cardBackgroundOpacity() supplies the opacity separately. A
    // colour stored at 0.4 gives alpha 1 here and 0.4 there, so using the stored alpha here as
    // well would apply it twice.
    return rgba(*color).withAlpha(1);
}

double RichTextCardViewModel::cardBackgroundOpacity() const
{
    if (!m_showsBackground)
        return 0;
    const auto color = card().richTextBackgroundColor();
    return color ? color->opacity : 1;
}

RichTextCardPresentation RichTextCardViewModel::presentation() const
{
    // Edit mode wins over the text check, so a blank card being edited still reports editing.
    if (m_isEditable)
        return RichTextCardPresentation::editing;
    return hasVisibleText() ? RichTextCardPresentation::readOnly : RichTextCardPresentation::empty;
}

MarkdownRenderState RichTextCardViewModel::renderState(bool isSelectable) const
{
    const CardData current = card();
    const std::string& text = current.richText();
    const auto shownHeight = boundedEditorHeight();
    // The cut is measured against the padded content area, not the outer frame. Without a frame
    // the whole text is rendered.
    const std::string shown = shownHeight ? MarkdownHead::drawnPart(text, MarkdownHead::shownBytes({ contentWidth(), *shownHeight })) : text;
    return MarkdownRenderState::forMarkdown(shown, current.richTextFontScale(), current.richTextFontName(),
        effectiveEditorTextColor(), effectiveEditorBackgroundColor(), isSelectable, MarkdownRenderContext::card);
}

Size RichTextCardViewModel::cardSize(double contentHeight) const
{
    if (m_frameSize)
        return *m_frameSize;
    return { targetWidth, std::max(contentHeight + 2 * cardPadding, editorMinHeight()) };
}

void RichTextCardViewModel::editorDidBecomeReadyToDisplay()
{
    m_isEditorDisplayReady = true;
    didChange.emit();
}

void RichTextCardViewModel::scheduleMeasuredEditorHeightUpdate(double height)
{
    const double target = std::max(height, editorMinHeight());
    // Compared with the last applied height, not one still queued. At 220, a report of 220.4 is
    // dropped and 221 is posted.
    if (std::abs(m_measuredEditorHeight - target) <= 0.5)
        return;
    // The weak pointer expires with this object, so a task that runs after its destruction returns
    // before touching a member.
    m_mainExecutor.post([this, isAlive = std::weak_ptr(m_isAlive), target] {
        if (isAlive.expired())
            return;
        m_measuredEditorHeight = target;
        didChange.emit();
    });
}

void RichTextCardViewModel::onAppear()
{
    m_editorController->bindText(card().richText());
    if (m_isEditable)
        m_isEditorDisplayReady = false;
}

void RichTextCardViewModel::cardMarkdownDidChange(const std::string& markdown)
{
    m_editorController->bindText(markdown);
    CardData copy = card();
    // The controller is already rebound here; a card of another kind is just not written.
    if (copy.payloadKind() != CardKind::richText)
        return;
    copy.setRichTextRTFData(std::nullopt);
    m_card.write(copy);
}

void RichTextCardViewModel::setEditable(bool isEditable)
{
    if (isEditable == m_isEditable)
        return;
    m_isEditable = isEditable;
    // Clearing the flag brings the read-only rendering back under the editor until the page
    // reports ready again.
    if (isEditable)
        m_isEditorDisplayReady = false;
    else
        m_editorController->flushToBinding();
    // Emitted after the flush, so listeners that reread the card see whatever it has written.
    didChange.emit();
}

} // namespace tolvin::desktop
