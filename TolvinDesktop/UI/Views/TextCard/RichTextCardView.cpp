/*
 * Shows one markdown card through three stacked children: the rendering, the placeholder and the
 * container of the editor page. refresh() alone decides which of them are visible, from the
 * model's state, and runs after model, card and frame changes and on mapping. Text typed in the
 * page comes back through the callbacks of editorValue(), is written to the card's binding and is
 * remembered in m_lastMarkdown, so that cardDidChange() can tell it from a change made elsewhere.
 * The card's size follows from contentHeight(), which measures the visible children. An owner
 * gives up a view through retire(), which first collects the page's last text.
 */
#include "UI/Views/TextCard/RichTextCardView.hpp"

#include "Platform/Log.hpp"
#include "Platform/WebError.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/ToolkitColor.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Model = RichTextCardViewModel;

constexpr int padding = static_cast<int>(Model::cardPadding);
// Counted in both contentHeight() and size_allocate_vfunc(); the two must agree or the placeholder
// is cut off.
constexpr int placeholderTopPadding = 2;
constexpr const char* editorAccessibleName = "Text editor";

const Logger logger { "com.tolvin.desktop", "MarkdownWebEditor" };

// GTK sizes are whole numbers. Rounds to the nearest, halves away from zero: 20.4 becomes 20 and
// 20.5 becomes 21.
int points(double length)
{
    return static_cast<int>(std::lround(length));
}

} // namespace

RichTextCardView::RichTextCardView(PageViewFactory& pages, Executor& mainExecutor, RichTextCardViewInputs inputs)
    : Glib::ObjectBase("TolvinRichTextCardView")
    , m_pages(pages)
    , m_mainExecutor(mainExecutor)
    , m_onEditingChange(std::move(inputs.onEditingChange))
    , m_onEscape(std::move(inputs.onEscape))
    , m_caretPoint(std::move(inputs.caretPoint))
    , m_model(mainExecutor, std::move(inputs.card), inputs.isEditable, inputs.frameSize, inputs.showsBackground, std::move(inputs.editorController))
{
    // The rendering and the editor can be allocated more height than the card has; what sticks out
    // must not show.
    set_overflow(Gtk::Overflow::HIDDEN);
    // A long note is styled off the main loop: opening one in the editor never stalls it.
    m_render.setStyler(std::make_unique<BackgroundMarkdownStyler>(mainExecutor));
    m_render.setLayoutLimit(m_model.boundedEditorHeight());
    m_render.set_parent(*this);
    styleLabel(m_placeholder, TextFont::system(Model::placeholderFontSize), Model::placeholderColor);
    m_placeholder.set_text(std::string(Model::placeholderText));
    m_placeholder.set_xalign(0);
    // Clicks on the placeholder pass through to what lies beneath it.
    m_placeholder.set_can_target(false);
    m_placeholder.set_parent(*this);
    m_editorContainer.set_parent(*this);
    // Seeded with the current text, so a first cardDidChange() without a new text is not passed on
    // as a change.
    m_lastMarkdown = m_model.card().richText();
    m_changed = m_model.didChange.connect([this] { refresh(); });
    if (m_model.isEditable())
        startEditor();
    // Nothing before this has set the children's visibility, so a new view needs one refresh even
    // if the model reports no change.
    refresh();
}

RichTextCardView::~RichTextCardView()
{
    // Disconnected first, so that no model change during the teardown runs refresh() on a view
    // that is partly gone. The container lets go of the page before its host is destroyed, and the
    // children are unparented last, as GTK requires before the view is finalized.
    m_changed.disconnect();
    m_editorContainer.detach();
    m_editor.reset();
    m_render.unparent();
    m_placeholder.unparent();
    m_editorContainer.unparent();
}

// Built afresh for the host's creation and for each update. The text and the caret point are read
// when the page asks for them, while the theme and the scrolling flag are fixed at the time of the
// call. The callbacks hold a plain `this`, so the host must not outlive the view.
MarkdownWebEditorView RichTextCardView::editorValue()
{
    MarkdownWebEditorView value;
    value.readText = [this] { return m_model.card().richText(); };
    value.writeText = [this](const std::string& markdown) {
        CardData card = m_model.card();
        card.setRichText(markdown);
        // The editor's own text: not handed back to the editor, which may be ahead of it.
        m_lastMarkdown = markdown;
        // Written before cardDidChange() reads the card again. If the binding gives back the same
        // text, it matches m_lastMarkdown and only a refresh follows.
        m_model.binding().write(card);
        cardDidChange();
    };
    value.theme = m_model.editorTheme();
    value.allowsInternalScrolling = m_model.allowsInternalScrolling();
    value.onReadyToDisplay = [this] { m_model.editorDidBecomeReadyToDisplay(); };
    value.onEditingChange = [this](bool isEditing) {
        if (m_onEditingChange)
            m_onEditingChange(isEditing);
    };
    value.onHeightChange = [this](double height) { m_model.scheduleMeasuredEditorHeightUpdate(height); };
    value.onEscape = [this] {
        if (m_onEscape)
            m_onEscape();
    };
    value.caretPoint = [this] { return caretPointInPage(); };
    return value;
}

// None when there was no click to follow, when no page is hosted, or when GTK cannot relate the
// two widgets' coordinates.
std::optional<Point> RichTextCardView::caretPointInPage()
{
    const std::optional<Point> local = m_caretPoint ? m_caretPoint() : std::nullopt;
    if (!local || !m_editor || !m_editorContainer.isHosting())
        return std::nullopt;
    auto* page = static_cast<GtkWidget*>(m_editor->pageView()->widgetHandle());
    // The view may be drawn at another size than the card's (an editor scaled to the
    // viewport).
    const double scale = m_model.frameSize() && m_model.frameSize()->width > 0 ? get_width() / m_model.frameSize()->width : 1.0;
    // For a card 520 wide drawn at 780 the scale is 1.5, so a click at (100, 40) is (150, 60) in
    // the view. Without a frame, or with one of zero width, the scale is 1.
    const graphene_point_t inView = GRAPHENE_POINT_INIT(float(local->x * scale), float(local->y * scale));
    graphene_point_t inPage;
    if (!page || !gtk_widget_compute_point(GTK_WIDGET(gobj()), page, &inView, &inPage))
        return std::nullopt;
    return Point { inPage.x, inPage.y };
}

// A page is made for each entry into edit mode: it reports "ready" when it shows its
// content. The page of an earlier entry stays until then, so that its flush completes.
void RichTextCardView::startEditor()
{
    m_editorContainer.detach();
    m_editor.reset();
    try {
        m_editor = std::make_unique<MarkdownWebEditorHost>(m_pages, m_mainExecutor, m_model.editorController(), editorValue());
    } catch (const WebError& error) {
        // m_editor was reset above and stays null after a failure; refresh(), caretPointInPage()
        // and grab_focus_vfunc() all check for that.
        logger.error("Markdown web editor unavailable", { { "error", error.what() } });
    }
}

void RichTextCardView::cardDidChange()
{
    const std::string markdown = m_model.card().richText();
    if (markdown != m_lastMarkdown) {
        m_lastMarkdown = markdown;
        m_model.cardMarkdownDidChange(markdown);
    }
    refresh();
}

void RichTextCardView::setEditable(bool isEditable)
{
    if (isEditable == m_model.isEditable())
        return;
    // The host is made before the model turns editable, so that a refresh caused by the switch
    // already finds it. Leaving edit mode does not destroy the host: it lives until the next
    // startEditor() or the destructor.
    if (isEditable)
        startEditor();
    m_model.setEditable(isEditable);
}

void RichTextCardView::setFrameSize(std::optional<Size> frameSize)
{
    if (frameSize == m_model.frameSize())
        return;
    m_model.setFrameSize(frameSize);
    // The limit derives from the frame, so it is read again only after the model has the new one.
    m_render.setLayoutLimit(m_model.boundedEditorHeight());
    refresh();
}

// Without a hosted page the widget's own focus handling applies. With one, the page's native
// widget takes the focus directly, and a missing handle counts as refused.
bool RichTextCardView::grab_focus_vfunc()
{
    if (!m_editor || !m_editorContainer.isHosting())
        return Gtk::Widget::grab_focus_vfunc();
    auto* page = static_cast<GtkWidget*>(m_editor->pageView()->widgetHandle());
    return page && gtk_widget_grab_focus(page);
}

void RichTextCardView::retire(std::unique_ptr<RichTextCardView> view)
{
    if (!view)
        return;
    if (view->get_parent())
        view->unparent();
    // With no ready page in edit mode there is no text to wait for, and the view is destroyed on
    // return as `view` goes out of scope.
    if (!view->m_editor || !view->m_model.isEditable() || !view->m_editor->hasReportedDisplayReady())
        return;
    // The page goes back to the parking host, where it keeps running until it answers.
    view->m_editorContainer.detach();
    const std::shared_ptr<PageView> page = view->m_editor->pageView();
    // The callback below owns the view from here on and arranges its deletion, so the raw pointer
    // stays valid until then.
    RichTextCardView* retired = view.release();
    // When the page has no editor object, `?.` yields undefined instead of an error. No string
    // comes back then, and the card keeps its text.
    page->evaluateJavaScript("window.TolvinMarkdownEditor?.getMarkdown();", [retired](PageView::ScriptResult result) {
        const auto* value = std::get_if<AnyCodableValue>(&result);
        // Unchanged text is not written, so that retiring a view does not by itself count as an
        // edit of the card.
        if (value && value->stringValue() && *value->stringValue() != retired->m_model.card().richText()) {
            CardData card = retired->m_model.card();
            card.setRichText(*value->stringValue());
            retired->m_model.binding().write(card);
        }
        // The page is still answering this call: it goes on a later turn.
        retired->m_mainExecutor.post([retired] { delete retired; });
    });
}

// The view appears once; mapping again (a scroll back into view) is not a new appearance,
// so a page that has said "ready" stays shown.
void RichTextCardView::on_map()
{
    Gtk::Widget::on_map();
    if (!m_hasAppeared) {
        m_hasAppeared = true;
        m_model.onAppear();
    }
    refresh();
}

void RichTextCardView::refresh()
{
    const auto presentation = m_model.presentation();
    const bool isEditing = presentation == RichTextCardPresentation::editing;
    // During editing the rendering can stay visible beneath the page, for as long as the model
    // asks for it.
    const bool showsRendering = presentation == RichTextCardPresentation::readOnly || m_model.showsRenderingUnderEditor();
    m_render.set_visible(showsRendering);
    if (showsRendering) {
        m_render.applyRenderState(m_model.renderState(!isEditing));
        m_render.set_can_target(!isEditing);
    }
    m_placeholder.set_visible(presentation == RichTextCardPresentation::empty || (isEditing && m_model.showsPlaceholder()));

    const bool showsEditor = isEditing && m_editor;
    m_editorContainer.set_visible(showsEditor);
    if (showsEditor) {
        // Updated on every refresh, so that the page follows the model's current theme and
        // scrolling flag.
        m_editor->update(editorValue());
        // Opacity rather than visibility: size_allocate_vfunc() skips a hidden container, and the
        // page would have no size to lay out its content in before it is ready.
        m_editorContainer.set_opacity(m_model.isEditorDisplayReady() ? 1 : 0);
        // refresh() runs often, so a page already in place is not attached again.
        if (!m_editorContainer.isHosting())
            m_editorContainer.attach(m_editor->pageView());
    } else {
        m_editorContainer.detach();
    }
    // Screen readers meet the editor once it shows the card's text and takes keys.
    if (showsEditor && m_model.isEditorDisplayReady())
        gtk_accessible_update_property(GTK_ACCESSIBLE(m_editorContainer.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, editorAccessibleName, -1);
    else
        gtk_accessible_reset_property(GTK_ACCESSIBLE(m_editorContainer.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL);
    // Switching children can change the card's height, and the background may have changed even
    // when the size has not.
    queue_resize();
    queue_draw();
}

// The largest of what is in use, measured at the model's content width and not at the allocated
// one. With a rendering of 40, a placeholder of 18 + 2 and an editor measured at 64.5, an editable
// card gives 64.5 and a read-only one 40.
double RichTextCardView::contentHeight() const
{
    const int width = points(m_model.contentWidth());
    int minimum = 0, natural = 0, ignored = 0;
    double height = 0;
    if (m_render.get_visible()) {
        m_render.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
        height = natural;
    }
    if (m_placeholder.get_visible()) {
        m_placeholder.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
        height = std::max(height, double(natural + placeholderTopPadding));
    }
    if (m_model.isEditable())
        height = std::max(height, m_model.measuredEditorHeight());
    return height;
}

Gtk::SizeRequestMode RichTextCardView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

// The size offered by the parent is ignored, in keeping with CONSTANT_SIZE: width and height both
// come from the model.
void RichTextCardView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    const Size size = m_model.cardSize(contentHeight());
    minimum = natural = points(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height);
    minimumBaseline = naturalBaseline = -1;
}

void RichTextCardView::size_allocate_vfunc(int width, int height, int)
{
    // At least 1, because a card narrower than its padding would give a negative width, and GTK
    // takes -1 in a measure call to mean "no constraint".
    const int contentWidth = std::max(width - 2 * padding, 1);
    const int contentHeight = std::max(height - 2 * padding, 1);
    if (m_render.get_visible()) {
        int minimum = 0, natural = 0, ignored = 0;
        // Measured again because the allocated width can differ from the one contentHeight() used,
        // and the text then wraps differently. The rendering gets its full natural height even in
        // a shorter card.
        m_render.measure(Gtk::Orientation::VERTICAL, contentWidth, minimum, natural, ignored, ignored);
        m_render.size_allocate(Gtk::Allocation(padding, padding, contentWidth, std::max(natural, 1)), -1);
    }
    if (m_placeholder.get_visible()) {
        int minimum = 0, natural = 0, ignored = 0;
        m_placeholder.measure(Gtk::Orientation::VERTICAL, contentWidth, minimum, natural, ignored, ignored);
        m_placeholder.size_allocate(Gtk::Allocation(padding, padding + placeholderTopPadding, contentWidth, natural), -1);
    }
    if (m_editorContainer.get_visible()) {
        const auto bounded = m_model.boundedEditorHeight();
        // A bounded height is used as it is. Otherwise the page fills at least the card's content
        // area and grows with its text: an area of 100 and a measured 140.4 give 140.
        const int editorHeight = bounded ? points(*bounded) : std::max(contentHeight, points(m_model.measuredEditorHeight()));
        m_editorContainer.size_allocate(Gtk::Allocation(padding, padding, contentWidth, editorHeight), -1);
    }
}

void RichTextCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    GskRoundedRect shape;
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
    gsk_rounded_rect_init_from_rect(&shape, &bounds, float(Model::cornerRadius));
    // The background and the children are all drawn inside this clip, which rounds their corners.
    // It must be matched by the pop at the end.
    gtk_snapshot_push_rounded_clip(snapshot->gobj(), &shape);
    const Rgba background = m_model.cardBackgroundColor();
    const double opacity = m_model.cardBackgroundOpacity();
    if (background.alpha > 0 && opacity > 0) {
        const GdkRGBA color = toolkitColor(background, opacity);
        gtk_snapshot_append_color(snapshot->gobj(), &color, &bounds);
    }
    // Drawn from bottom to top, so the page covers the rendering and the placeholder once it is
    // opaque. GTK draws nothing for a child that is not mapped, so hidden ones need no test here.
    for (Gtk::Widget* child : { static_cast<Gtk::Widget*>(&m_render), static_cast<Gtk::Widget*>(&m_placeholder), static_cast<Gtk::Widget*>(&m_editorContainer) })
        snapshot_child(*child, snapshot);
    gtk_snapshot_pop(snapshot->gobj());
}

} // namespace tolvin::desktop
