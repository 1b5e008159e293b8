// The body of one text card on the canvas, without its widgets: which of its three
// presentations it shows (the markdown rendered read-only, the "Type something..."
// placeholder, the editor page), its sizes and colours, the editor theme, and the steps
// that keep the card's editor controller and its stored markdown in step.
#pragma once

#include "Model/Markdown/MarkdownEditorController.hpp"
#include "Model/Markdown/MarkdownRenderState.hpp"
#include "Model/Markdown/MarkdownWebEditorTheme.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Signal.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

enum class RichTextCardPresentation { readOnly, empty, editing };

// The card as a binding: read on every use, written back whole.
struct RichTextCardBinding {
    std::function<CardData()> read;
    std::function<void(const CardData&)> write;
};

class RichTextCardViewModel {
public:
    static constexpr double cardPadding = 12;
    static constexpr double targetWidth = 520;
    static constexpr double cornerRadius = 5;
    static constexpr double initialEditorHeight = 220;
    static constexpr std::string_view placeholderText = "Type something...";
    static constexpr Rgba placeholderColor { 0, 0, 0, 0.28 };
    static constexpr double placeholderFontSize = 16;

    // Without a controller the view makes its own.
    RichTextCardViewModel(Executor& mainExecutor, RichTextCardBinding card, bool isEditable, std::optional<Size> frameSize,
        bool showsBackground, std::shared_ptr<MarkdownEditorController> editorController = nullptr);

    // Any state change a widget shows (display ready, measured height, edit mode).
    Signal<> didChange;

    CardData card() const { return m_card.read(); }
    const RichTextCardBinding& binding() const { return m_card; }
    bool isEditable() const { return m_isEditable; }
    const std::optional<Size>& frameSize() const { return m_frameSize; }
    bool showsBackground() const { return m_showsBackground; }
    const std::shared_ptr<MarkdownEditorController>& editorController() const { return m_editorController; }
    double measuredEditorHeight() const { return m_measuredEditorHeight; }
    bool isEditorDisplayReady() const { return m_isEditorDisplayReady; }

    double contentWidth() const;
    std::optional<double> boundedEditorHeight() const;
    static double editorMinHeight();
    std::string bodyText() const;
    std::string renderedMarkdown() const;
    bool hasVisibleText() const;
    double effectiveFontScale() const;
    Rgba effectiveEditorTextColor() const;
    Rgba effectiveEditorBackgroundColor() const;
    MarkdownWebEditorTheme editorTheme() const;
    Rgba cardBackgroundColor() const;
    double cardBackgroundOpacity() const;
    bool allowsInternalScrolling() const { return m_frameSize.has_value(); }
    RichTextCardPresentation presentation() const;
    // What the read-only rendering shows: selectable on its own, not under the editor. A
    // card with a frame shows the head of its text that the frame can hold
    // (MarkdownHead), laid out down to boundedEditorHeight().
    MarkdownRenderState renderState(bool isSelectable) const;
    // The read-only rendering lies under the editor until the page shows its content.
    bool showsRenderingUnderEditor() const { return m_isEditable && !m_isEditorDisplayReady; }
    // "Type something..." alone, or under the editor while the card has no visible text.
    bool showsPlaceholder() const { return !hasVisibleText(); }
    // The whole card: the frame's size, or 520 wide and `contentHeight` + 24 tall, at
    // least 30.
    Size cardSize(double contentHeight) const;

    // The editor page reported that it shows its content.
    void editorDidBecomeReadyToDisplay();
    // A height the editor page reported; applied on a later main-loop turn when it moves
    // by more than 0.5 (raised to 30).
    void scheduleMeasuredEditorHeightUpdate(double height);
    void onAppear();
    // The card's markdown changed (from the editor or elsewhere): rebinds the controller
    // and drops the card's RTF form.
    void cardMarkdownDidChange(const std::string& markdown);
    void setEditable(bool isEditable);
    void setFrameSize(std::optional<Size> frameSize) { m_frameSize = frameSize; }

private:
    Executor& m_mainExecutor;
    RichTextCardBinding m_card;
    bool m_isEditable;
    std::optional<Size> m_frameSize;
    bool m_showsBackground;
    std::shared_ptr<MarkdownEditorController> m_editorController;
    double m_measuredEditorHeight = initialEditorHeight;
    bool m_isEditorDisplayReady = false;
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

} // namespace tolvin::desktop
