// The body of one text card on the canvas: its markdown rendered read-only, the "Type
// something..." placeholder, or the editor page while the canvas has the card in edit
// mode (the rendering stays underneath, the page transparent, until the page shows its
// content), on the card's background in a rounded shape. The decisions are
// RichTextCardViewModel's; the page and its messages are MarkdownWebEditorHost's.
#pragma once

#include "Model/Markdown/MarkdownWebEditorHost.hpp"
#include "Model/ViewModels/TextCard/RichTextCardViewModel.hpp"
#include "UI/Kit/PageViewHost.hpp"
#include "UI/Views/Markdown/MarkdownRenderView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

struct RichTextCardViewInputs {
    RichTextCardBinding card;
    bool isEditable = false;
    // The card's frame on the canvas; absent: 520 wide and as tall as the content.
    std::optional<Size> frameSize;
    std::function<void(bool)> onEditingChange;
    // Escape in the editor page (the card leaves edit mode).
    std::function<void()> onEscape;
    // Where the caret goes when the page first shows the text, in the card's own
    // coordinates (the double-click that began editing); none: the end of the text.
    std::function<std::optional<Point>()> caretPoint;
    bool showsBackground = true;
    // The canvas's controller shared with the toolbar; absent: the view makes its own.
    std::shared_ptr<MarkdownEditorController> editorController;
};

class RichTextCardView final : public Gtk::Widget {
public:
    RichTextCardView(PageViewFactory& pages, Executor& mainExecutor, RichTextCardViewInputs inputs);
    ~RichTextCardView() override;

    RichTextCardViewModel& model() { return m_model; }
    // The owner's card changed (a write through the binding included).
    void cardDidChange();
    void setEditable(bool isEditable);
    void setFrameSize(std::optional<Size> frameSize);

    // Takes a view its owner lets go of. A view editing in a page is kept, out of the
    // widget tree, until the page has handed back its markdown (a key typed just before
    // editing ended may not have been reported yet), and written into the card when it
    // differs; any other view goes at once.
    static void retire(std::unique_ptr<RichTextCardView> view);

    MarkdownRenderView& renderView() { return m_render; }
    Gtk::Label& placeholder() { return m_placeholder; }
    PageViewHost& editorContainer() { return m_editorContainer; }
    MarkdownWebEditorHost* editorHost() const { return m_editor.get(); }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    // The keyboard goes to the editor page while there is one.
    bool grab_focus_vfunc() override;

private:
    MarkdownWebEditorView editorValue();
    // The caret point in the page's own coordinates.
    std::optional<Point> caretPointInPage();
    void startEditor();
    void refresh();
    double contentHeight() const;

    PageViewFactory& m_pages;
    Executor& m_mainExecutor;
    std::function<void(bool)> m_onEditingChange;
    std::function<void()> m_onEscape;
    std::function<std::optional<Point>()> m_caretPoint;
    RichTextCardViewModel m_model;
    MarkdownRenderView m_render;
    Gtk::Label m_placeholder;
    PageViewHost m_editorContainer;
    std::unique_ptr<MarkdownWebEditorHost> m_editor;
    std::string m_lastMarkdown;
    bool m_hasAppeared = false;
    Connection m_changed;
};

} // namespace tolvin::desktop
