/*
 * Answers X11 selection requests for clipboard types without a slash in their name, by stepping in
 * front of GDK's own handler. An emission hook sees each event first: a matching request blocks
 * GDK's handler and starts an asynchronous read of the content, and a later handler lifts the
 * block. When the read completes, the content goes into the requestor's property, whole or as an
 * INCR transfer that moves on with each deletion of the property. One server belongs to one
 * clipboard object and is destroyed with it.
 */
#include "UI/Kit/X11ClipboardTypeServer.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string>

// Last: Xlib's macros (None, True, Bool, Status, …) would clash with the headers above.
#include <gdk/x11/gdkx.h>

namespace tolvin::desktop {

namespace {

constexpr const char* serverKey = "tolvin-x11-clipboard-type-server";

// GDK's X11 clipboard answers the selection requests of its display from a handler of the
// display's "xevent" signal, which ends the emission for every request on its selection.
// The server looks at each event first, from an emission hook (hooks run before the
// handlers): a request for one of its types blocks GDK's handler for that one emission, and
// the server's own handler, connected after GDK's, lifts the block again and ends it.
class Server {
public:
    // None when the clipboard is not GDK's X11 one.
    static std::unique_ptr<Server> make(GdkClipboard* clipboard)
    {
        GdkDisplay* display = gdk_clipboard_get_display(clipboard);
        if (!GDK_IS_X11_DISPLAY(display))
            return nullptr;
        const guint signal = g_signal_lookup("xevent", GDK_TYPE_X11_DISPLAY);
        // GDK connected its handler with the clipboard as user data, which is how it is found
        // here. Without its id there is nothing to block, so no server is made.
        const gulong clipboardHandler = g_signal_handler_find(display, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), signal,
            0, nullptr, nullptr, clipboard);
        if (!signal || !clipboardHandler)
            return nullptr;
        return std::unique_ptr<Server>(new Server(clipboard, display, signal, clipboardHandler));
    }

    // Clearing the shared cell tells a read still under way that the server is gone. Lifting a
    // leftover block matters because GDK's handler would otherwise stay silent after the server
    // has left.
    ~Server()
    {
        *m_self = nullptr;
        g_signal_remove_emission_hook(m_signal, m_hook);
        g_signal_handler_disconnect(m_display, m_afterHandler);
        unblockClipboardHandler();
    }

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

private:
    // A content too large for one property, handed over piece by piece (INCR): the reader
    // deletes the property after each piece; an empty piece ends it.
    struct Transfer {
        // The window and the property together identify a transfer; send keeps at most one for
        // each such pair.
        Window requestor;
        Atom property;
        Atom target;
        std::string bytes;
        // Bytes already written to the property; the next piece starts here.
        size_t offset = 0;
        sigc::connection stall {};

        // Erasing a transfer therefore also cancels its timer, whichever path removes it.
        ~Transfer() { stall.disconnect(); }
    };

    // A content being read from the clipboard for one request.
    struct PendingWrite {
        // Weak, so a read that outlasts the server does not keep the cell alive and can tell that
        // nobody is left to send.
        std::weak_ptr<Server*> server;
        // A copy, because the X event is gone by the time the asynchronous read completes.
        XSelectionRequestEvent request;
        GdkContentProvider* provider;
        GOutputStream* stream;
    };

    Server(GdkClipboard* clipboard, GdkDisplay* display, guint signal, gulong clipboardHandler)
        : m_clipboard(clipboard)
        , m_display(display)
        , m_xdisplay(gdk_x11_display_get_xdisplay(display))
        , m_selection(gdk_x11_get_xatom_by_name_for_display(display,
              clipboard == gdk_display_get_primary_clipboard(display) ? "PRIMARY" : "CLIPBOARD"))
        , m_incr(gdk_x11_get_xatom_by_name_for_display(display, "INCR"))
        , m_signal(signal)
        , m_clipboardHandler(clipboardHandler)
        , m_self(std::make_shared<Server*>(this))
    {
        // Zero means the X server lacks the extension for big requests, and the ordinary limit
        // applies.
        long words = XExtendedMaxRequestSize(m_xdisplay);
        if (words == 0)
            words = XMaxRequestSize(m_xdisplay);
        // The limit counts units of four bytes, and some room is left for the request's own
        // header. A limit of 65535 units gives 262140 - 100 = 262040 bytes, just under
        // largestPiece, so 262040 becomes the piece size.
        m_piece = std::min<size_t>(X11ClipboardTypeServer::largestPiece, static_cast<size_t>(words) * 4 - 100);
        m_hook = g_signal_add_emission_hook(m_signal, 0, &Server::onEmission, this, nullptr);
        // Handlers run in the order they were connected, so this one comes after GDK's, which was
        // already there when make looked it up.
        m_afterHandler = g_signal_connect(m_display, "xevent", G_CALLBACK(&Server::afterClipboardHandler), this);
    }

    // The hook is called for the signal on any X11 display, so emissions of other displays are
    // passed over. Returning TRUE keeps the hook installed; it does not end the emission.
    static gboolean onEmission(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
    {
        auto* self = static_cast<Server*>(data);
        if (count < 2 || g_value_peek_pointer(&values[0]) != self->m_display)
            return TRUE;
        // A block left by an emission that ended before reaching our handler.
        self->unblockClipboardHandler();
        const auto* event = static_cast<const XEvent*>(g_value_get_pointer(&values[1]));
        if (!event)
            return TRUE;
        if (event->type == SelectionRequest && self->takes(event->xselectionrequest)) {
            // The block has to be in place before the hook returns, as GDK's handler runs next and
            // would refuse the request.
            g_signal_handler_block(self->m_display, self->m_clipboardHandler);
            self->m_blocked = true;
            self->read(event->xselectionrequest);
        } else if (event->type == PropertyNotify && event->xproperty.state == PropertyDelete) {
            // Deletions are not blocked, so GDK still sees them for its own transfers.
            self->advance(event->xproperty.window, event->xproperty.atom);
        }
        return TRUE;
    }

    // TRUE ends the emission, which is right only for a request the hook has taken; other events
    // go on to later handlers.
    static gboolean afterClipboardHandler(GdkDisplay*, gpointer, gpointer data)
    {
        auto* self = static_cast<Server*>(data);
        if (!self->m_blocked)
            return FALSE;
        self->unblockClipboardHandler();
        return TRUE;
    }

    void unblockClipboardHandler()
    {
        // GLib counts blocks, so each one must be lifted exactly once; the exchange makes repeated
        // calls harmless.
        if (std::exchange(m_blocked, false))
            g_signal_handler_unblock(m_display, m_clipboardHandler);
    }

    // A request of another program for one of the clipboard's types that GDK refuses.
    bool takes(const XSelectionRequestEvent& request) const
    {
        // Only content set by this process can be served from the provider; a clipboard owned by
        // another program is left alone.
        if (request.selection != m_selection || request.requestor == None || !gdk_clipboard_is_local(m_clipboard))
            return false;
        GdkSurface* leader = gdk_x11_display_get_default_group(m_display);
        // The request must be addressed to the window GDK owns its selections with, the leader of
        // the display's default group.
        if (!leader || request.owner != gdk_x11_surface_get_xid(leader))
            return false;
        const char* target = gdk_x11_get_xatom_name_for_display(m_display, request.target);
        if (!target || std::strchr(target, '/'))
            return false;
        GdkContentFormats* formats = gdk_clipboard_get_formats(m_clipboard);
        // GDK compares type names by pointer, so the target's name has to be interned before the
        // lookup.
        return formats && gdk_content_formats_contain_mime_type(formats, g_intern_string(target));
    }

    void read(const XSelectionRequestEvent& request)
    {
        GdkContentProvider* provider = gdk_clipboard_get_content(m_clipboard);
        // With no content to read, the request is still answered, so the requestor does not wait
        // in vain.
        if (!provider) {
            notify(request, None);
            return;
        }
        // The record holds its own references to the provider and the stream, so a change of
        // clipboard content during the read does not take them away. onWritten releases them.
        auto* write = new PendingWrite { m_self, request, GDK_CONTENT_PROVIDER(g_object_ref(provider)), g_memory_output_stream_new_resizable() };
        const char* type = g_intern_string(gdk_x11_get_xatom_name_for_display(m_display, request.target));
        gdk_content_provider_write_mime_type_async(provider, type, write->stream, G_PRIORITY_DEFAULT, nullptr, &Server::onWritten, write);
    }

    static void onWritten(GObject*, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<PendingWrite> write(static_cast<PendingWrite*>(data));
        const bool written = gdk_content_provider_write_mime_type_finish(write->provider, result, nullptr);
        g_output_stream_close(write->stream, nullptr, nullptr);
        // The bytes can be taken only from a closed stream. An empty content may yield a null
        // pointer, which the next lines turn into an empty string.
        GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(write->stream));
        gsize size = 0;
        const auto* start = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        std::string content(start ? start : "", start ? size : 0);
        g_bytes_unref(bytes);
        g_object_unref(write->stream);
        g_object_unref(write->provider);
        const auto server = write->server.lock();
        // Checked only after the references are released, so nothing leaks when the server went
        // away during the read.
        if (!server || !*server)
            return;
        if (written)
            (*server)->send(write->request, std::move(content));
        else
            (*server)->notify(write->request, None);
    }

    // The content into the requestor's property, whole or as the start of a transfer.
    void send(const XSelectionRequestEvent& request, std::string bytes)
    {
        // Older clients may send no property; the convention is then to use the target's atom as
        // the property.
        const Atom property = request.property != None ? request.property : request.target;
        // A new request for the same window and property overwrites that property, so an
        // unfinished transfer there must end, or its pieces would mix with the new content.
        std::erase_if(m_transfers, [&](const Transfer& transfer) { return transfer.requestor == request.requestor && transfer.property == property; });
        // The requestor can destroy its window at any moment. Without the trap, the resulting X
        // error would by default end this program.
        gdk_x11_display_error_trap_push(m_display);
        if (bytes.size() <= m_piece) {
            XChangeProperty(m_xdisplay, request.requestor, property, request.target, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        } else {
            XWindowAttributes attributes {};
            // XSelectInput replaces this client's whole event mask on the window, so the present
            // mask is read and extended. Deletions must be selected before the reader is notified,
            // or the first one could be missed and the transfer would never start.
            const long mask = XGetWindowAttributes(m_xdisplay, request.requestor, &attributes) ? attributes.your_event_mask : 0;
            XSelectInput(m_xdisplay, request.requestor, mask | PropertyChangeMask);
            // Xlib takes 32-bit property data as an array of C long, even where long has 64 bits.
            // The value announces the total size; no content is sent until the reader deletes this
            // property.
            const long size = static_cast<long>(bytes.size());
            XChangeProperty(m_xdisplay, request.requestor, property, m_incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
            Transfer& transfer = m_transfers.emplace_back(request.requestor, property, request.target, std::move(bytes));
            watchForStall(transfer);
        }
        if (gdk_x11_display_error_trap_pop(m_display) != Success) {
            // The requestor's window went away meanwhile: nobody is left to answer.
            std::erase_if(m_transfers, [&](const Transfer& transfer) { return transfer.requestor == request.requestor && transfer.property == property; });
            return;
        }
        notify(request, property);
    }

    // The reader took the last piece: the next one, or the empty piece that ends it.
    void advance(Window window, Atom property)
    {
        const auto transfer = std::ranges::find_if(m_transfers, [&](const Transfer& candidate) {
            return candidate.requestor == window && candidate.property == property;
        });
        if (transfer == m_transfers.end())
            return;
        // With pieces of 262144 bytes, a content of 600000 goes out as 262144, 262144 and 75712.
        // The next deletion finds nothing left, so the count is 0 and an empty piece is written.
        const size_t count = std::min(m_piece, transfer->bytes.size() - transfer->offset);
        gdk_x11_display_error_trap_push(m_display);
        XChangeProperty(m_xdisplay, window, property, transfer->target, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(transfer->bytes.data() + transfer->offset), static_cast<int>(count));
        XFlush(m_xdisplay);
        transfer->offset += count;
        // A count of 0 means the closing empty piece has just been written, so the transfer is
        // done; after an X error there is no reader left to wait for.
        if (gdk_x11_display_error_trap_pop(m_display) != Success || count == 0) {
            m_transfers.erase(transfer);
            return;
        }
        watchForStall(*transfer);
    }

    // Restarted after each piece, so the limit measures the wait for one deletion and not the
    // length of the whole transfer.
    void watchForStall(Transfer& transfer)
    {
        transfer.stall.disconnect();
        transfer.stall = Glib::signal_timeout().connect_seconds(
            [this, window = transfer.requestor, property = transfer.property] {
                std::erase_if(m_transfers, [&](const Transfer& candidate) { return candidate.requestor == window && candidate.property == property; });
                return false;
            },
            X11ClipboardTypeServer::stalledTransferSeconds);
    }

    // The selection, target and time are copied from the request so that the requestor can match
    // the answer to it. A property of None means refusal; any other tells it where the content or
    // the INCR announcement lies, so the property must be written first.
    void notify(const XSelectionRequestEvent& request, Atom property)
    {
        XEvent event {};
        event.xselection.type = SelectionNotify;
        event.xselection.display = m_xdisplay;
        event.xselection.requestor = request.requestor;
        event.xselection.selection = request.selection;
        event.xselection.target = request.target;
        event.xselection.property = property;
        event.xselection.time = request.time;
        gdk_x11_display_error_trap_push(m_display);
        XSendEvent(m_xdisplay, request.requestor, False, NoEventMask, &event);
        XFlush(m_xdisplay);
        gdk_x11_display_error_trap_pop_ignored(m_display);
    }

    GdkClipboard* m_clipboard;
    GdkDisplay* m_display;
    Display* m_xdisplay;
    Atom m_selection;
    Atom m_incr;
    guint m_signal;
    gulong m_clipboardHandler;
    gulong m_hook = 0;
    gulong m_afterHandler = 0;
    size_t m_piece = X11ClipboardTypeServer::largestPiece;
    bool m_blocked = false;
    std::list<Transfer> m_transfers;
    // Points to this server while it lives. Pending reads keep weak references to the cell and not
    // a bare pointer to the server.
    std::shared_ptr<Server*> m_self;
};

} // namespace

void X11ClipboardTypeServer::serve(const Glib::RefPtr<Gdk::Clipboard>& clipboard)
{
    GObject* object = G_OBJECT(clipboard->gobj());
    // The entry on the clipboard object marks it as served. When make returns none, no entry is
    // left, so a later call tries again.
    if (g_object_get_data(object, serverKey))
        return;
    auto server = Server::make(clipboard->gobj());
    if (!server)
        return;
    // Ownership passes to the clipboard object, whose destruction runs the deleter.
    g_object_set_data_full(object, serverKey, server.release(), [](gpointer data) { delete static_cast<Server*>(data); });
}

} // namespace tolvin::desktop
