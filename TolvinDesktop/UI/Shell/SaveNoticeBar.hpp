// The bar over the canvas that says the board is not being saved, and why, for as long as
// that lasts; for an unreadable board file it offers to start fresh.
#pragma once

#include "Model/Shell/SaveBlockedNotice.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class SaveNoticeBar final : public Gtk::InfoBar {
public:
    // `notice` outlives the bar.
    explicit SaveNoticeBar(SaveBlockedNotice& notice);
    ~SaveNoticeBar() override;

    Gtk::Label& messageLabel() { return m_message; }
    Gtk::Label& detailLabel() { return m_detail; }
    Gtk::Button& startFreshButton() { return *m_startFresh; }
    // Brings the bar in line with the notice now (normally an idle refresh does).
    void refresh();

private:
    SaveBlockedNotice& m_notice;
    Gtk::Box m_texts { Gtk::Orientation::VERTICAL, 2 };
    Gtk::Label m_message;
    Gtk::Label m_detail;
    Gtk::Button* m_startFresh = nullptr;
    sigc::connection m_idleRefresh;
    Connection m_observer;
};

} // namespace tolvin::desktop
