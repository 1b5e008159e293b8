/*
 * Gives a widget a number from a process-wide counter and stores it on its GObject, so later calls
 * read the same number back.
 */
#include "UI/Recording/RecordingWindowNumbers.hpp"

namespace tolvin::desktop {

std::uint32_t recordingWindowNumber(Gtk::Widget& window)
{
    static std::uint32_t next = 0;
    static const GQuark key = g_quark_from_static_string("tolvin-recording-window-number");
    auto number = static_cast<std::uint32_t>(GPOINTER_TO_UINT(g_object_get_qdata(G_OBJECT(window.gobj()), key)));
    if (number == 0) {
        // Counting starts at 1, because 0 is what absent data reads as.
        number = ++next;
        g_object_set_qdata(G_OBJECT(window.gobj()), key, GUINT_TO_POINTER(number));
    }
    return number;
}

} // namespace tolvin::desktop
