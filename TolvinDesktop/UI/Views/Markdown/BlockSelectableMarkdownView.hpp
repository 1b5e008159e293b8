// A read-only markdown text as a column of selectable blocks (one per top-level block, one
// per list item), each drawn by its own read-only render view with 12 points of side padding
// in the chat scope (6 elsewhere) and 6 above and below. It owns the blocks' selection
// manager, reports the blocks' frames to it after each layout, shows the selected and
// hovered blocks, and copies or hands out for dragging the selected blocks in four forms.
// A blank text shows one render view of the text itself, without blocks.
//
// It counts as a block container for the window's press monitor. Its pointer and key
// handling is not yet the shared `BlockSelectionContainerView`'s: `gestures()` takes
// forwarded events.
#pragma once

#include "Model/Markdown/BlockPasteboardContent.hpp"
#include "Model/Markdown/MarkdownSelectableBlockBuilder.hpp"
#include "Model/Models/Rgba.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionGestures.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionManager.hpp"
#include "UI/Views/Markdown/BlockContainerSupport.hpp"
#include "UI/Views/Markdown/MarkdownRenderView.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class BlockSelectableMarkdownView final : public Gtk::Box, public BlockSelectionContainerIdentifying {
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
    BlockSelectionGestures<int64_t>& gestures() { return *m_gestures; }
    // The render views, one per block (one for a blank text).
    const std::vector<MarkdownRenderView*>& renderViews() const { return m_renderViews; }

    // The selected blocks in document order; none when nothing usable is selected.
    std::optional<BlockPasteboardContent> selectionContent() const;
    // Writes the selection to the clipboard; nothing without one.
    void copySelection();
    // What dragging the selection out offers; null when nothing is selected or dragging
    // out is not allowed.
    Glib::RefPtr<Gdk::ContentProvider> dragProvider() const;

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    MarkdownRenderView& addRenderView(Gtk::Box& parent, const std::string& markdown);
    void showSelectionState();

    std::string m_markdown;
    Style m_style;
    BlockSelectionConfiguration m_configuration;
    std::shared_ptr<const MarkdownSelectableBlockBuilder::Blocks> m_blocks;
    std::unique_ptr<BlockSelectionManager<int64_t>> m_manager;
    std::unique_ptr<BlockSelectionGestures<int64_t>> m_gestures;
    std::vector<Gtk::Box*> m_wrappers;
    std::vector<MarkdownRenderView*> m_renderViews;
    std::vector<Connection> m_connections;
    sigc::connection m_pendingSelectionState;
};

} // namespace tolvin::desktop
