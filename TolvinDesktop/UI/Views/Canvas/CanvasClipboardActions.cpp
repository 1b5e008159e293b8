/*
 * Connects the canvas to the system clipboard: it registers the edit actions, gives the model
 * hooks for writing, and keeps the actions enabled or disabled as the selection and clipboard
 * change. Paste is asynchronous. `readSnapshot()` plans what to read, `SnapshotRead` gathers it
 * step by step, and `paste()` then either shows the model's refusal or adds the cards. A shared
 * pointer cell, `m_self`, tells a late read whether this object still exists.
 */
#include "UI/Views/Canvas/CanvasClipboardActions.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "UI/Kit/TextInputFocus.hpp"
#include "UI/Kit/X11ClipboardTypeServer.hpp"
#include "UI/Views/Chat/ImageContentReader.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Reads the planned types one after another, then the text, then a decoded image when no
// image bytes were offered.
struct SnapshotRead : std::enable_shared_from_this<SnapshotRead> {
    std::shared_ptr<OfferedContent> content;
    // Types still to be read, taken from the front.
    std::vector<std::string> pending;
    bool readsText = false;
    bool readsDecodedImage = false;
    PasteboardSnapshot snapshot;
    std::function<void(PasteboardSnapshot)> done;

    // Starts one read and returns; each read's callback calls this again until nothing is left,
    // then `done` gets the snapshot. The callbacks hold a shared reference, which alone keeps the
    // reader alive between steps.
    void next()
    {
        if (!pending.empty()) {
            std::string type = std::move(pending.front());
            // Removed before the read starts, so a callback that comes at once finds the list
            // already shortened.
            pending.erase(pending.begin());
            content->readBytes(type, [self = shared_from_this(), type](std::optional<std::string> bytes) {
                // A type that cannot be read is left out and the rest still go on.
                if (bytes)
                    self->snapshot.dataByType.emplace(type, std::move(*bytes));
                self->next();
            });
            return;
        }
        // The flag is cleared as it is tested, so the step runs once even though `next()` is
        // entered again.
        if (std::exchange(readsText, false)) {
            content->readText([self = shared_from_this()](std::optional<std::string> text) {
                self->snapshot.plainText = std::move(text);
                self->next();
            });
            return;
        }
        if (std::exchange(readsDecodedImage, false)) {
            content->readDecodedImagePNG([self = shared_from_this()](std::optional<std::string> png) {
                self->snapshot.decodedImagePNG = std::move(png);
                self->next();
            });
            return;
        }
        // Emptied before the call, so the snapshot is delivered once and cannot be handed over
        // again.
        if (auto callback = std::exchange(done, nullptr))
            callback(std::move(snapshot));
    }
};

} // namespace

CanvasClipboardActions::CanvasClipboardActions(Gtk::Widget& canvas, CanvasViewModel& model, Glib::RefPtr<Gio::SimpleActionGroup> group)
    : m_canvas(canvas)
    , m_model(model)
    , m_group(std::move(group))
    , m_self(std::make_shared<CanvasClipboardActions*>(this))
{
    // The Edit menu's commands reach a text field that has the keyboard; the canvas's own
    // keys never come here then.
    m_copy = TextInputFocus::addEditAction(*m_group, m_canvas, "copy", "clipboard.copy", [this] { m_model.copySelectedCardsToClipboard(); });
    m_cut = TextInputFocus::addEditAction(*m_group, m_canvas, "cut", "clipboard.cut", [this] { m_model.cutSelectedCardsToClipboard(); });
    m_paste = TextInputFocus::addEditAction(*m_group, m_canvas, "paste", "clipboard.paste", [this] { paste(); });

    const auto clipboard = m_canvas.get_clipboard();
    // The card type's name is no MIME type: other X11 programs get its bytes from our server.
    X11ClipboardTypeServer::serve(clipboard);
    // Captures the clipboard and not `this`. The provider keeps its own reference to the bytes and
    // the clipboard its own to the provider, so both local references are released here.
    m_model.hooks.writeCanvasCardsToPasteboard = [clipboard](const std::string& json) {
        GBytes* bytes = g_bytes_new(json.data(), json.size());
        GdkContentProvider* provider = gdk_content_provider_new_for_bytes(ClipboardTypes::tolvinCanvasCards.data(), bytes);
        g_bytes_unref(bytes);
        gdk_clipboard_set_content(clipboard->gobj(), provider);
        g_object_unref(provider);
    };
    m_model.hooks.writePlainTextToPasteboard = [clipboard](const std::string& text) { clipboard->set_text(text); };
    m_clipboardChanged = clipboard->signal_changed().connect([this] { updateEnabledState(); });
    // The notice carries the selection about to be stored: Copy and Cut follow it at once,
    // so that Ctrl+C right after a click copies what the click selected.
    m_selectionObserver = m_model.document().selectedCardIdsPublisher().connect([this](const std::set<Uuid>& selection) {
        // Uses the selection passed in, because the model may still hold the old one at this
        // moment.
        m_copy->set_enabled(!selection.empty());
        m_cut->set_enabled(!selection.empty());
    });
    updateEnabledState();
}

CanvasClipboardActions::~CanvasClipboardActions()
{
    *m_self = nullptr;
    // `m_self` is already emptied, so a paste whose read ends later reports false. The model and
    // the action group are not owned by this object alone, so the hooks and actions that lead back
    // here are removed from them.
    m_clipboardChanged.disconnect();
    m_model.hooks.writeCanvasCardsToPasteboard = nullptr;
    m_model.hooks.writePlainTextToPasteboard = nullptr;
    m_group->remove_action("copy");
    m_group->remove_action("cut");
    m_group->remove_action("paste");
}

// Paste is judged by the offered type names alone; no clipboard data is read until the user
// pastes.
void CanvasClipboardActions::updateEnabledState()
{
    m_copy->set_enabled(!m_model.selectedCardIds().empty());
    m_cut->set_enabled(!m_model.selectedCardIds().empty());
    const auto offered = OfferedContent::clipboard(m_canvas.get_clipboard())->mimeTypes();
    m_paste->set_enabled(PasteboardSnapshot::isCanvasPaste(offered));
}

void CanvasClipboardActions::paste(std::function<void(bool)> done)
{
    // Weak, so a pending read does not prolong the life of the cell.
    std::weak_ptr<CanvasClipboardActions*> self = m_self;
    readSnapshot(m_canvas.get_clipboard(), [self, done = std::move(done)](PasteboardSnapshot snapshot) {
        const auto alive = self.lock();
        // Both tests matter: the cell may be gone, or still held elsewhere with its pointer
        // cleared.
        if (!alive || !*alive) {
            if (done)
                done(false);
            return;
        }
        CanvasViewModel& model = (*alive)->m_model;
        // A refused snapshot adds nothing: the user sees the reason and `done` gets false.
        // Otherwise `done` gets the result of adding the cards.
        if (const auto refusal = CanvasViewModel::pasteRefusal(snapshot)) {
            (*alive)->showRefusal(*refusal);
            if (done)
                done(false);
            return;
        }
        // Cards go to the point the anchor callback gives, or to the centre of the viewport when
        // none is set.
        const Point anchor = (*alive)->m_pasteAnchor ? (*alive)->m_pasteAnchor() : model.currentViewportCenter();
        const bool pasted = model.addCardFromClipboard(snapshot, anchor, true, true);
        if (done)
            done(pasted);
    });
}

void CanvasClipboardActions::showRefusal(const std::string& message)
{
    auto* window = dynamic_cast<Gtk::Window*>(m_canvas.get_root());
    // The `false` turns markup off, so characters such as < and & in the message appear as they
    // are. Without a window at the root the dialog has no parent.
    auto* dialog = window ? new Gtk::MessageDialog(*window, message, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true)
                          : new Gtk::MessageDialog(message, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
    dialog->set_title("Paste");
    // Deleted once its own signal has returned.
    dialog->signal_response().connect([dialog](int) {
        dialog->hide();
        Glib::signal_idle().connect_once([dialog] { delete dialog; });
    });
    dialog->show();
}

void CanvasClipboardActions::readSnapshot(const Glib::RefPtr<Gdk::Clipboard>& clipboard, std::function<void(PasteboardSnapshot)> done)
{
    auto content = OfferedContent::clipboard(clipboard);
    // The types are worked out before `content` is moved into the call below.
    auto types = PasteboardSnapshot::typesToRead(content->mimeTypes());
    readSnapshot(std::move(content), std::move(types), std::move(done));
}

void CanvasClipboardActions::readSnapshot(std::shared_ptr<OfferedContent> content, std::vector<std::string> types,
    std::function<void(PasteboardSnapshot)> done)
{
    auto read = std::make_shared<SnapshotRead>();
    read->content = std::move(content);
    read->snapshot.offeredTypes = read->content->mimeTypes();
    read->pending = std::move(types);
    read->readsText = PasteboardSnapshot::offersText(read->snapshot.offeredTypes);
    // Decoding is a fallback for when no image bytes are planned: with only "text/html" pending,
    // an offered image is read as PNG; with "image/jpeg" pending it is not.
    read->readsDecodedImage = read->content->offersDecodedImage()
        && std::ranges::none_of(read->pending, [](const std::string& type) { return type.starts_with("image/"); });
    // Set before `next()`, which calls it straight away when there is nothing to read.
    read->done = std::move(done);
    read->next();
}

} // namespace tolvin::desktop
