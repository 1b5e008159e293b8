// A chat message's markdown: one read-only render view (selectable or not), or selectable
// blocks, as its switches say; cut to its first paragraphs for a preview; an empty text
// for white space. `update` rebuilds only when the text or a switch changed.
#pragma once

#include "Model/Markdown/ChatRichText.hpp"
#include "Model/Models/Rgba.hpp"
#include "UI/Views/Markdown/BlockSelectableMarkdownView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

namespace tolvin::desktop {

class ChatRichTextView final : public Gtk::Box {
public:
    struct Configuration {
        std::string text;
        ChatRichTextOptions options;
        bool fillsWidth = true;
        BlockSelectableMarkdownView::Style style;
        // Opens a clicked link; null: links do not open. Held without ownership.
        DesktopOpener* opener = nullptr;

        bool operator==(const Configuration& other) const
        {
            return text == other.text && options.maxBlocks == other.options.maxBlocks
                && options.allowsSelection == other.options.allowsSelection
                && options.useSelectableTextView == other.options.useSelectableTextView
                && options.allowsBlockDrag == other.options.allowsBlockDrag
                && options.combineTextBlocks == other.options.combineTextBlocks
                && options.showsSelectionHandle == other.options.showsSelectionHandle && fillsWidth == other.fillsWidth
                && style == other.style && opener == other.opener;
        }
    };

    explicit ChatRichTextView(Configuration configuration);

    // Accepted from the callers and never called (card references are not tappable).
    std::function<void(const Uuid&)> onReferenceTap;

    void update(Configuration configuration);
    const Configuration& configuration() const { return m_configuration; }
    ChatRichTextRenderer renderer() const { return m_renderer; }
    // The render view, when one shows.
    MarkdownRenderView* renderView() const { return m_renderView; }
    BlockSelectableMarkdownView* blockView() const { return m_blockView; }

private:
    void rebuild();

    Configuration m_configuration;
    ChatRichTextRenderer m_renderer = ChatRichTextRenderer::empty;
    Gtk::Widget* m_content = nullptr;
    MarkdownRenderView* m_renderView = nullptr;
    BlockSelectableMarkdownView* m_blockView = nullptr;
};

} // namespace tolvin::desktop
