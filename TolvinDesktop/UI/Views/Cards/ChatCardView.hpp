// A chat card drawn live: the card's painter over the widget's size, redrawn when the
// card or its chat's live turn changes, so it matches the card's snapshot exactly.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/ViewModels/Chat/ChatCardLivePreview.hpp"

#include <gtkmm.h>

#include <optional>

namespace tolvin::desktop {

class ChatCardView final : public Gtk::Widget {
public:
    // The card's width is raised to at least 360 as the canvas raises it.
    ChatCardView(CardData card, std::optional<ChatCardLivePreview> livePreview = std::nullopt);
    ~ChatCardView() override;

    void update(CardData card, std::optional<ChatCardLivePreview> livePreview);

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    CardData m_card;
    std::optional<ChatCardLivePreview> m_livePreview;
};

} // namespace tolvin::desktop
