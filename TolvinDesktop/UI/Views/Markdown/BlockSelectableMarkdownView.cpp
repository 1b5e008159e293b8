/*
 * Splits the markdown into blocks once, at construction, and gives each block a render view inside
 * one selection container. The container reports gestures to the shared manager, and the manager's
 * selected ids are mapped back to blocks when something is copied or dragged. Both routes go
 * through selectionContent(), so they offer the same content.
 */
#include "UI/Views/Markdown/BlockSelectableMarkdownView.hpp"

#include "UI/Views/Markdown/BlockClipboard.hpp"

#include <unordered_map>

namespace tolvin::desktop {

BlockSelectableMarkdownView::BlockSelectableMarkdownView(std::string markdown, Style style, BlockSelectionConfiguration configuration)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_markdown(std::move(markdown))
    , m_style(std::move(style))
    , m_configuration(configuration)
    , m_blocks(MarkdownSelectableBlockBuilder::blocks(m_markdown))
    , m_manager(std::make_unique<BlockSelectionManager<int64_t>>(configuration))
{
    set_hexpand(true);
    set_halign(Gtk::Align::FILL);
    set_valign(Gtk::Align::START);
    // Returns before any container exists, so m_container stays null and m_blankView is the sole
    // child.
    if (m_blocks->empty()) {
        m_blankView = makeRenderView(m_markdown);
        append(*m_blankView);
        return;
    }
    const double horizontal = configuration.scope == BlockSelectionScope::chat ? 12 : 6;
    // The order is known before the first layout reports it: a selection made earlier
    // copies in document order too.
    std::vector<BlockSelectionContainerView<int64_t>::Block> blocks;
    for (const MarkdownSelectableBlock& block : *m_blocks) {
        m_manager->orderedIds.push_back(block.id);
        blocks.push_back({ block.id, makeRenderView(block.markdownText), horizontal, 6 });
    }
    m_container = std::make_unique<BlockSelectionContainerView<int64_t>>(*m_manager);
    m_container->set_hexpand(true);
    m_container->set_valign(Gtk::Align::START);
    m_container->onCopy = [this] { copySelection(); };
    // Left unset otherwise, which the container reads as no outward drag.
    if (configuration.allowsDragToExternal)
        m_container->dragProvider = [this] { return dragProvider(); };
    m_container->setBlocks(std::move(blocks));
    append(*m_container);
}

BlockSelectableMarkdownView::~BlockSelectableMarkdownView()
{
    // A view its parent owned is gone from GTK already, and its box let its children go.
    if (!gobj())
        return;
    // Detaches the child while it is still alive; the members are destroyed after this body, the
    // container before the manager it refers to.
    if (m_container)
        remove(*m_container);
    if (m_blankView)
        remove(*m_blankView);
}

std::unique_ptr<MarkdownRenderView> BlockSelectableMarkdownView::makeRenderView(const std::string& markdown)
{
    auto view = std::make_unique<MarkdownRenderView>();
    view->applyRenderState(MarkdownRenderState::forMarkdown(markdown, m_style.fontScale, m_style.baseFontName, m_style.textColor,
        Rgba { 1, 1, 1, 1 }, m_configuration.allowsTextFallback, MarkdownRenderContext::chat));
    view->set_hexpand(true);
    view->set_halign(Gtk::Align::FILL);
    view->set_valign(Gtk::Align::START);
    // A plain pointer: ownership passes to the caller, and from there to m_blankView or the
    // container. Replacing the container's blocks would require rebuilding this list.
    m_renderViews.push_back(view.get());
    return view;
}

void BlockSelectableMarkdownView::setDesktopOpener(DesktopOpener* opener)
{
    for (MarkdownRenderView* view : m_renderViews)
        view->setDesktopOpener(opener);
}

std::optional<BlockPasteboardContent> BlockSelectableMarkdownView::selectionContent() const
{
    // Points into m_blocks, which is const and outlives this call.
    std::unordered_map<int64_t, const MarkdownSelectableBlock*> byId;
    for (const MarkdownSelectableBlock& block : *m_blocks)
        byId.emplace(block.id, &block);
    std::vector<MarkdownSelectableBlock> selected;
    for (const int64_t id : m_manager->selectedIdsOrdered()) {
        // Ids that match no block are skipped: with blocks 1 to 4, a selection of 3 and 9 yields
        // block 3 alone.
        if (const auto found = byId.find(id); found != byId.end())
            selected.push_back(*found->second);
    }
    // Reporting no content, rather than empty content, lets copySelection() leave the clipboard as
    // it was.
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
    // Checked here too because the method is public and can be called without the container.
    if (!m_configuration.allowsDragToExternal)
        return {};
    const auto content = selectionContent();
    // A null provider makes the container refuse to start the outward drag.
    return content ? BlockClipboard::contentProvider(*content) : Glib::RefPtr<Gdk::ContentProvider> {};
}

} // namespace tolvin::desktop
