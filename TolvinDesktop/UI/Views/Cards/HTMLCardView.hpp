// The body of an HTML card on the canvas: the card's live page in a container of its
// own, or a small spinner while there is none, clipped to rounded corners. What it
// decides (when to obtain, rebuild or re-apply the page, inline editing, commits) is
// HTMLCardViewModel; this widget shows the page it names and follows the card's frame.
#pragma once

#include "Model/ViewModels/HTMLCard/HTMLCardViewModel.hpp"
#include "UI/Kit/PageViewHost.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class HTMLCardView final : public Gtk::Widget {
public:
    HTMLCardView(HTMLCardRuntimeRegistry& registry, NotificationCenter& notifications, HTMLCardViewInputs inputs);
    ~HTMLCardView() override;

    HTMLCardViewModel& model() { return m_model; }
    PageViewHost& container() { return m_container; }
    bool isShowingSpinner() const { return m_spinner.get_visible(); }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void on_map() override;
    void on_unmap() override;

private:
    void refresh();

    HTMLCardViewModel m_model;
    HTMLCardRuntimeRegistry& m_registry;
    PageViewHost m_container;
    Gtk::Spinner m_spinner;
    Uuid m_cardId;
    Connection m_changed;
};

} // namespace tolvin::desktop
