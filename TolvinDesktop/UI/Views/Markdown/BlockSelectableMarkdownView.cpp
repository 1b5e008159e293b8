#include "UI/Views/Markdown/BlockSelectableMarkdownView.hpp"

#include "UI/Views/Markdown/BlockClipboard.hpp"

#include <algorithm>
#include <unordered_map>

namespace tolvin::desktop {

BlockSelectableMarkdownView::BlockSelectableMarkdownView(std::string markdown, Style style, BlockSelectionConfiguration configuration)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_markdown(std::move(markdown))
    , m_style(std::move(style))
    , m_configuration(configuration)
    , m_blocks(MarkdownSelectableBlockBuilder::blocks(m_markdown))
    , m_manager(std::make_unique<BlockSelectionManager<int64_t>>(configuration))
    , m_gestures(std::make_unique<BlockSelectionGestures<int64_t>>(*m_manager))
{
    set_hexpand(true);
    set_halign(Gtk::Align::FILL);
    set_valign(Gtk::Align::START);
    if (m_blocks->empty()) {
        addRenderView(*this, m_markdown);
        return;
    }
    const int horizontal = configuration.scope == BlockSelectionScope::chat ? 12 : 6;
    for (const MarkdownSelectableBlock& block : *m_blocks) {
        m_manager->orderedIds.push_back(block.id);
        auto* wrapper = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
        wrapper->add_css_class("block-selectable-block");
        wrapper->set_margin_start(horizontal);
        wrapper->set_margin_end(horizontal);
        wrapper->set_margin_top(6);
        wrapper->set_margin_bottom(6);
        addRenderView(*wrapper, block.markdownText);
        append(*wrapper);
        m_wrappers.push_back(wrapper);
    }
    m_gestures->onCopy = [this] { copySelection(); };
    // The manager announces a change before it stores it: the state is shown one turn later.
    m_connections.push_back(m_manager->objectWillChange.connect([this] {
        if (!m_pendingSelectionState.connected())
            m_pendingSelectionState = Glib::signal_idle().connect([this] {
                showSelectionState();
                return false;
            });
    }));
}

BlockSelectableMarkdownView::~BlockSelectableMarkdownView()
{
    m_connections.clear();
    m_pendingSelectionState.disconnect();
}

MarkdownRenderView& BlockSelectableMarkdownView::addRenderView(Gtk::Box& parent, const std::string& markdown)
{
    auto* view = Gtk::make_managed<MarkdownRenderView>();
    view->applyRenderState(MarkdownRenderState::forMarkdown(markdown, m_style.fontScale, m_style.baseFontName, m_style.textColor,
        Rgba { 1, 1, 1, 1 }, m_configuration.allowsTextFallback, MarkdownRenderContext::chat));
    view->set_hexpand(true);
    view->set_halign(Gtk::Align::FILL);
    view->set_valign(Gtk::Align::START);
    parent.append(*view);
    m_renderViews.push_back(view);
    return *view;
}

void BlockSelectableMarkdownView::size_allocate_vfunc(int width, int height, int baseline)
{
    Gtk::Box::size_allocate_vfunc(width, height, baseline);
    std::vector<BlockFrameInfo<int64_t>> frames;
    for (size_t index = 0; index < m_wrappers.size(); ++index) {
        graphene_rect_t bounds;
        if (gtk_widget_compute_bounds(GTK_WIDGET(m_wrappers[index]->gobj()), GTK_WIDGET(gobj()), &bounds))
            frames.push_back({ (*m_blocks)[index].id,
                Rect(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height) });
    }
    m_manager->updateFrames(frames);
}

void BlockSelectableMarkdownView::showSelectionState()
{
    const auto& hovered = m_manager->hoveredBlockId.get();
    for (size_t index = 0; index < m_wrappers.size(); ++index) {
        const int64_t id = (*m_blocks)[index].id;
        if (m_manager->isSelected(id))
            m_wrappers[index]->add_css_class("selected");
        else
            m_wrappers[index]->remove_css_class("selected");
        if (hovered == id)
            m_wrappers[index]->add_css_class("hovered");
        else
            m_wrappers[index]->remove_css_class("hovered");
    }
}

std::optional<BlockPasteboardContent> BlockSelectableMarkdownView::selectionContent() const
{
    std::unordered_map<int64_t, const MarkdownSelectableBlock*> byId;
    for (const MarkdownSelectableBlock& block : *m_blocks)
        byId.emplace(block.id, &block);
    std::vector<MarkdownSelectableBlock> selected;
    for (const int64_t id : m_manager->selectedIdsOrdered()) {
        if (const auto found = byId.find(id); found != byId.end())
            selected.push_back(*found->second);
    }
    if (selected.empty())
        return std::nullopt;
    return BlockPasteboardContent(std::move(selected));
}

void BlockSelectableMarkdownView::copySelection()
{
    if (const auto content = selectionContent())
        BlockClipboard::write(get_clipboard(), *content);
}

Glib::RefPtr<Gdk::ContentProvider> BlockSelectableMarkdownView::dragProvider() const
{
    if (!m_configuration.allowsDragToExternal)
        return {};
    const auto content = selectionContent();
    return content ? BlockClipboard::contentProvider(*content) : Glib::RefPtr<Gdk::ContentProvider> {};
}

} // namespace tolvin::desktop
