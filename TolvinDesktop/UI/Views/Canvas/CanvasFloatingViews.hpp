// The views the canvas floats over its cards, following the document controller's
// records: the live editor of the edited card (a CardWrapper, pinned to the viewport and
// scaled to the zoom, or for an HTML card laid out in document points and magnified with
// the canvas), the former editor kept click-through until its card's fresh snapshot is
// applied, the title field of a group being edited (over the group's header, pinned to the
// viewport), the card's floating toolbar above them, the skeleton placeholders of
// loading link cards, the slider groups' controls and, above everything, the card shown
// full screen. They are children of the
// canvas scroll view, above the document and below the scroll bars.
#pragma once

#include "Render/View/CanvasDocumentController.hpp"
#include "UI/Views/Canvas/CanvasActionInputHost.hpp"
#include "UI/Views/Canvas/CanvasCardToolbarHost.hpp"
#include "UI/Views/Canvas/CanvasDelegatedTaskBubbleHost.hpp"
#include "UI/Views/Canvas/CanvasFullscreenCardHost.hpp"
#include "UI/Views/Canvas/CanvasGroupSliderControlsHost.hpp"
#include "UI/Views/Canvas/CardWrapper.hpp"
#include "UI/Views/Canvas/SkeletonCardWidget.hpp"
#include "UI/Views/Components/InlineTitleTextField.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <map>
#include <memory>

namespace tolvin::desktop {

class CanvasScrollModel;
class CanvasViewModel;

class CanvasFloatingViews {
public:
    // `parent`: the widget the views are children of, inserted before `below`.
    CanvasFloatingViews(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel, CanvasDocumentController& document,
        const CanvasScrollModel& scroll);
    ~CanvasFloatingViews();
    CanvasFloatingViews(const CanvasFloatingViews&) = delete;
    CanvasFloatingViews& operator=(const CanvasFloatingViews&) = delete;

    // Builds the bodies of the kinds whose live views live elsewhere (text, chat, HTML,
    // browser, …); the default factory stands in for them meanwhile.
    void setBodyFactory(CardBodyFactory factory) { m_factory = std::move(factory); }
    // Asks the parent to place the views again (the parent knows when it is allocating).
    void setRequestAllocation(std::function<void()> request) { m_requestAllocation = std::move(request); }

    // Brings the views in line with the records (creating, refreshing, removing them).
    void sync();
    // Places every view for the current viewport; called from the parent's allocation.
    void allocate();

    CardWrapper* editorView();
    CardWrapper* transitionEditorView();
    SkeletonCardWidget* loadingView(const Uuid& cardId);
    // The title field of the group being edited; null when no group is.
    InlineTitleTextField* groupTitleEditorView() const { return m_groupTitle.get(); }
    Gtk::Widget* cardToolbarView() const { return m_toolbar.toolbarView(); }
    GroupSliderControlsView* groupSliderControlsView(const Uuid& groupId) const { return m_sliderControls.controlsView(groupId); }
    CanvasFullscreenCardOverlay* fullscreenCardView() const { return m_fullscreen.overlayView(); }
    // The widget the full-screen card's backdrop shows, blurred (the canvas).
    void setFullscreenBackdrop(Gtk::Widget* backdrop) { m_fullscreen.setBackdrop(backdrop); }
    Gtk::Widget* richTextBackgroundPaletteView() const { return m_toolbar.paletteView(); }
    CanvasActionInputHost& actionInput() { return m_actionInput; }
    CanvasDelegatedTaskBubbleHost& taskBubbles() { return m_taskBubbles; }
    // The composer and the bubbles anchor to cards being dragged at their dragged frames.
    void setPointer(CanvasPointerInteraction* pointer);

private:
    CardWrapper::Inputs editorInputs(const HostedEditorSurface& surface) const;
    void place(Gtk::Widget& widget, const HostedEditorSurface& surface) const;
    void placeInDocument(Gtk::Widget& widget, const Rect& documentFrame, std::optional<Size> size) const;
    void focusEditor(const Uuid& cardId);
    void leaveEditingOnEscape(CardWrapper& view);
    void syncGroupTitleEditor();
    InlineTitleTextField::Configuration groupTitleConfiguration(const Uuid& groupId) const;

    Gtk::Widget& m_parent;
    Gtk::Widget& m_below;
    CanvasViewModel& m_viewModel;
    CanvasDocumentController& m_document;
    const CanvasScrollModel& m_scroll;
    CardBodyFactory m_factory = makeDefaultCardBody;
    std::function<void()> m_requestAllocation;
    // Editor views by the record's view id: the editor's and the transition editor's.
    std::map<uint64_t, std::unique_ptr<CardWrapper>> m_editors;
    CardIdMap<std::unique_ptr<SkeletonCardWidget>> m_loading;
    // The group title field and the record's view id it was made for.
    std::unique_ptr<InlineTitleTextField> m_groupTitle;
    uint64_t m_groupTitleViewId = 0;
    CanvasCardToolbarHost m_toolbar;
    CanvasGroupSliderControlsHost m_sliderControls;
    CanvasDelegatedTaskBubbleHost m_taskBubbles;
    CanvasActionInputHost m_actionInput;
    CanvasFullscreenCardHost m_fullscreen;
    Connection m_surfacesObserver;
    Connection m_focusObserver;
    Connection m_modelObserver;
};

} // namespace tolvin::desktop
