// A read-only markdown text as a column of selectable blocks (one per top-level block, one
// per list item), each drawn by its own read-only render view with 12 points of side padding
// in the chat scope (6 elsewhere) and 6 above and below, hosted in a block selection
// container: the pointer, keys and menu select and copy blocks, and, when the configuration
// allows it, drag them out, in four forms. A blank text shows one render view of the text
// itself, without blocks and without a container.
#pragma once

#include "Model/Markdown/BlockPasteboardContent.hpp"
#include "Model/Markdown/MarkdownSelectableBlockBuilder.hpp"
#include "Model/Models/Rgba.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionManager.hpp"
#include "UI/Views/Markdown/BlockSelectionContainerView.hpp"
#include "UI/Views/Markdown/MarkdownRenderView.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class BlockSelectableMarkdownView final : public Gtk::Box {
public:
    struct Style {
        double fontScale = 1;
        std::optional<std::string> baseFontName;
        Rgba textColor = defaultMarkdownTextColor;

        bool operator==(const Style&) const = default;
    };

    // The selection manager keeps the configuration it is first given.
    BlockSelectableMarkdownView(std::string markdown, Style style,
        BlockSelectionConfiguration configuration = BlockSelectionConfiguration::chat());
    ~BlockSelectableMarkdownView() override;

    const std::string& markdown() const { return m_markdown; }
    const MarkdownSelectableBlockBuilder::Blocks& blocks() const { return *m_blocks; }
    BlockSelectionManager<int64_t>& selectionManager() { return *m_manager; }
    // The blocks' container; none for a blank text.
    BlockSelectionContainerView<int64_t>* container() { return m_container.get(); }
    // The render views, one per block (one for a blank text).
    const std::vector<MarkdownRenderView*>& renderViews() const { return m_renderViews; }
    // Opens the links clicked in the blocks; null (the default) opens none.
    void setDesktopOpener(DesktopOpener* opener);

    // The selected blocks in document order; none when nothing usable is selected.
    std::optional<BlockPasteboardContent> selectionContent() const;
    // Writes the selection to the clipboard; nothing without one.
    void copySelection();
    // What dragging the selection out offers; null when nothing is selected or dragging
    // out is not allowed.
    Glib::RefPtr<Gdk::ContentProvider> dragProvider() const;

private:
    std::unique_ptr<MarkdownRenderView> makeRenderView(const std::string& markdown);

    std::string m_markdown;
    Style m_style;
    BlockSelectionConfiguration m_configuration;
    std::shared_ptr<const MarkdownSelectableBlockBuilder::Blocks> m_blocks;
    // The container holds the manager: it goes first.
    std::unique_ptr<BlockSelectionManager<int64_t>> m_manager;
    std::unique_ptr<BlockSelectionContainerView<int64_t>> m_container;
    std::unique_ptr<MarkdownRenderView> m_blankView;
    std::vector<MarkdownRenderView*> m_renderViews;
};

} // namespace tolvin::desktop
