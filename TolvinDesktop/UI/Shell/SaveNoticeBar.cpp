/*
 * Shows a warning bar while the notice holds a value and hides it otherwise. A change of the
 * notice queues at most one idle refresh, which copies its texts and the button's visibility into
 * the bar; the button's response goes back to the notice.
 */
#include "UI/Shell/SaveNoticeBar.hpp"

namespace tolvin::desktop {

namespace {

constexpr int startFreshResponse = 1;

} // namespace

SaveNoticeBar::SaveNoticeBar(SaveBlockedNotice& notice)
    : m_notice(notice)
{
    set_message_type(Gtk::MessageType::WARNING);
    set_show_close_button(false);
    m_message.add_css_class("heading");
    for (Gtk::Label* label : { &m_message, &m_detail }) {
        label->set_xalign(0);
        label->set_wrap(true);
        m_texts.append(*label);
    }
    m_texts.set_hexpand(true);
    add_child(m_texts);
    m_startFresh = add_button("Start Fresh", startFreshResponse);
    signal_response().connect([this](int response) {
        if (response == startFreshResponse)
            m_notice.startFresh();
    });
    m_observer = m_notice.objectWillChange.connect([this] {
        if (!m_idleRefresh.connected())
            m_idleRefresh = Glib::signal_idle().connect([this] {
                refresh();
                return false;
            });
    });
    refresh();
}

SaveNoticeBar::~SaveNoticeBar()
{
    m_idleRefresh.disconnect();
}

void SaveNoticeBar::refresh()
{
    // This pass covers whatever a queued refresh would have shown, so a direct call cancels it.
    m_idleRefresh.disconnect();
    const auto& shown = m_notice.notice.get();
    set_revealed(shown.has_value());
    set_visible(shown.has_value());
    // The labels keep their old texts while the bar is hidden.
    if (!shown)
        return;
    m_message.set_text(shown->message);
    m_detail.set_text(shown->detail);
    m_startFresh->set_visible(shown->offersStartFresh);
}

} // namespace tolvin::desktop
