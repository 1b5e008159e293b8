// Hands the clipboard's own types whose names are not MIME types ("com.tolvin.canvas-cards",
// no "/") to other programs on X11. GDK's X11 backend lists such a type among the
// clipboard's TARGETS but refuses every request for it, because it answers only targets
// whose names are MIME types; this server answers those requests itself from the
// clipboard's content (in one property, or in pieces through INCR when large). Requests
// for every other target stay with GDK. On other windowing systems it does nothing.
#pragma once

#include <gdkmm/clipboard.h>

namespace tolvin::desktop {

struct X11ClipboardTypeServer {
    X11ClipboardTypeServer() = delete;

    // Starts serving `clipboard` for as long as it lives; later calls for the same
    // clipboard change nothing.
    static void serve(const Glib::RefPtr<Gdk::Clipboard>& clipboard);

    // The most bytes one property write carries; larger contents go in pieces.
    static constexpr size_t largestPiece = 256 * 1024;
    // A piecewise transfer whose reader takes no piece for this long is dropped.
    static constexpr unsigned stalledTransferSeconds = 30;
};

} // namespace tolvin::desktop
