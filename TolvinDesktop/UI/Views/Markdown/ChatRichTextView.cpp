/*
 * Chooses and hosts the single child widget that shows a chat text. The constructor and an
 * `update` with a changed configuration both go through `rebuild`, which drops the old child, asks
 * ChatRichText which renderer fits the text and options, then builds that widget and appends it.
 * Afterwards at most one of `m_renderView` and `m_blockView` is set, and it is the same widget as
 * `m_content`.
 */
#include "UI/Views/Markdown/ChatRichTextView.hpp"

namespace tolvin::desktop {

ChatRichTextView::ChatRichTextView(Configuration configuration)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_configuration(std::move(configuration))
{
    rebuild();
}

void ChatRichTextView::update(Configuration configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = std::move(configuration);
    rebuild();
}

void ChatRichTextView::rebuild()
{
    // The child is managed, so removing it can destroy it; the three pointers are cleared right
    // after so that none is left dangling.
    if (m_content)
        remove(*m_content);
    m_content = nullptr;
    m_renderView = nullptr;
    m_blockView = nullptr;

    const Configuration& c = m_configuration;
    set_hexpand(c.fillsWidth);
    set_halign(c.fillsWidth ? Gtk::Align::FILL : Gtk::Align::START);
    m_renderer = ChatRichText::renderer(c.text, c.options);
    const std::string markdown = ChatRichText::displayMarkdown(c.text, c.options.maxBlocks);
    switch (m_renderer) {
    case ChatRichTextRenderer::empty:
        m_content = Gtk::make_managed<Gtk::Label>();
        break;
    case ChatRichTextRenderer::renderView:
    case ChatRichTextRenderer::selectableRenderView: {
        auto* view = Gtk::make_managed<MarkdownRenderView>();
        view->applyRenderState(MarkdownRenderState::forMarkdown(markdown, c.style.fontScale, c.style.baseFontName, c.style.textColor,
            Rgba { 1, 1, 1, 1 }, m_renderer == ChatRichTextRenderer::selectableRenderView, MarkdownRenderContext::chat));
        view->setDesktopOpener(c.opener);
        m_renderView = view;
        m_content = view;
        break;
    }
    case ChatRichTextRenderer::blocks: {
        auto* view = Gtk::make_managed<BlockSelectableMarkdownView>(markdown, c.style, ChatRichText::blockSelectionConfiguration(c.options));
        view->setDesktopOpener(c.opener);
        m_blockView = view;
        m_content = view;
        break;
    }
    }
    // The child takes the box's own expansion and alignment, so both fill the width or both sit at
    // the start.
    m_content->set_hexpand(c.fillsWidth);
    m_content->set_halign(c.fillsWidth ? Gtk::Align::FILL : Gtk::Align::START);
    append(*m_content);
}

} // namespace tolvin::desktop
