// The slider groups' controls on the canvas: one `GroupSliderControlsView` per record of
// the document controller, made, configured and removed as the records change, placed in
// document points so it scrolls and zooms with its group. The chevrons run the
// controller's navigation; a press after the controller has gone does nothing.
#pragma once

#include "Render/View/CanvasDocumentController.hpp"
#include "UI/Views/Canvas/GroupSliderControlsView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class CanvasGroupSliderControlsHost {
public:
    // Places a widget at a document rectangle (the floating views' own placement).
    using PlaceInDocument = std::function<void(Gtk::Widget&, const Rect& documentFrame)>;

    // `parent`: the widget the controls are children of, inserted before `below`.
    CanvasGroupSliderControlsHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasDocumentController& document, PlaceInDocument place);
    ~CanvasGroupSliderControlsHost();
    CanvasGroupSliderControlsHost(const CanvasGroupSliderControlsHost&) = delete;
    CanvasGroupSliderControlsHost& operator=(const CanvasGroupSliderControlsHost&) = delete;

    void sync();
    void allocate();

    GroupSliderControlsView* controlsView(const Uuid& groupId) const;

private:
    Gtk::Widget& m_parent;
    Gtk::Widget& m_below;
    CanvasDocumentController& m_document;
    PlaceInDocument m_place;
    CardIdMap<std::unique_ptr<GroupSliderControlsView>> m_views;
};

} // namespace tolvin::desktop
