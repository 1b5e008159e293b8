#include "UI/Views/Chat/ChatAttachmentImageGrid.hpp"

#include "Model/ViewModels/ChatPanel/ChatAttachments.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// The picture scaled to fill a square of `size` points, its overflow cut off evenly, so the
// thumbnail is exactly that size whatever the picture's.
Glib::RefPtr<Gdk::Texture> filledSquare(const Glib::RefPtr<Gdk::Pixbuf>& picture, double size)
{
    const int side = std::max(1, static_cast<int>(std::lround(size)));
    const double scale = std::max(side / double(picture->get_width()), side / double(picture->get_height()));
    const int width = std::max(side, static_cast<int>(std::ceil(picture->get_width() * scale)));
    const int height = std::max(side, static_cast<int>(std::ceil(picture->get_height() * scale)));
    const auto scaled = picture->scale_simple(width, height, Gdk::InterpType::BILINEAR);
    const auto square = Gdk::Pixbuf::create_subpixbuf(scaled, (width - side) / 2, (height - side) / 2, side, side);
    return Gdk::Texture::create_for_pixbuf(square);
}

} // namespace

ChatAttachmentThumbnail::ChatAttachmentThumbnail(Url url, double size, DesktopLauncher* launcher)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_url(std::move(url))
    , m_size(size)
    , m_launcher(launcher)
{
    add_css_class("chat-thumbnail");
    set_overflow(Gtk::Overflow::HIDDEN);
    set_size_request(static_cast<int>(size), static_cast<int>(size));
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_released().connect([this](int presses, double, double) {
        if (presses == 1)
            activate();
    });
    add_controller(click);

    showPlaceholder();
    if (m_url.isFileURL()) {
        if (const auto path = m_url.filePath()) {
            try {
                showTexture(filledSquare(Gdk::Pixbuf::create_from_file(path->string()), m_size));
            } catch (const Glib::Error&) {
            }
        }
        return;
    }
    // A web image arrives later; the placeholder shows while it loads and after a failure.
    m_loading = Gio::Cancellable::create();
    auto file = Gio::File::create_for_uri(m_url.string());
    file->load_contents_async(
        [this, file, alive = std::weak_ptr<bool>(m_alive)](const Glib::RefPtr<Gio::AsyncResult>& result) {
            if (alive.expired())
                return;
            try {
                char* contents = nullptr;
                gsize length = 0;
                file->load_contents_finish(result, contents, length);
                auto loader = Gdk::PixbufLoader::create();
                loader->write(reinterpret_cast<const guint8*>(contents), length);
                g_free(contents);
                loader->close();
                showTexture(filledSquare(loader->get_pixbuf(), m_size));
            } catch (const Glib::Error&) {
            }
        },
        m_loading);
}

ChatAttachmentThumbnail::~ChatAttachmentThumbnail()
{
    if (m_loading)
        m_loading->cancel();
}

void ChatAttachmentThumbnail::showPlaceholder()
{
    auto* placeholder = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    placeholder->add_css_class("chat-thumbnail-placeholder");
    placeholder->set_hexpand(true);
    placeholder->set_vexpand(true);
    auto* photo = Gtk::make_managed<SymbolView>("photo", 16, blackAt(0.35));
    photo->set_halign(Gtk::Align::CENTER);
    photo->set_valign(Gtk::Align::CENTER);
    photo->set_vexpand(true);
    placeholder->append(*photo);
    append(*placeholder);
    m_content = placeholder;
}

void ChatAttachmentThumbnail::showTexture(const Glib::RefPtr<Gdk::Texture>& texture)
{
    if (m_content)
        remove(*m_content);
    m_picture = Gtk::make_managed<Gtk::Picture>(texture);
    m_picture->set_content_fit(Gtk::ContentFit::COVER);
    m_picture->set_can_shrink(true);
    append(*m_picture);
    m_content = m_picture;
}

bool ChatAttachmentThumbnail::activate()
{
    return m_launcher && ChatAttachments::open(m_url, *m_launcher);
}

ChatAttachmentImageGrid::ChatAttachmentImageGrid(const std::vector<std::string>& imagePaths, double maxWidth, DesktopLauncher* launcher)
{
    const std::vector<Url> urls = ChatAttachments::gridUrls(imagePaths);
    const int columns = ChatAttachments::gridColumns(urls.size());
    set_row_spacing(8);
    set_column_spacing(8);
    set_halign(Gtk::Align::START);
    // The grid stays within its width: thumbnails shrink rather than pass it.
    const double size = std::min(ChatAttachments::gridThumbnailSize, (maxWidth - 8.0 * (columns - 1)) / columns);
    for (size_t index = 0; index < urls.size(); ++index) {
        auto* thumbnail = Gtk::make_managed<ChatAttachmentThumbnail>(urls[index], size, launcher);
        attach(*thumbnail, static_cast<int>(index) % columns, static_cast<int>(index) / columns);
        m_thumbnails.push_back(thumbnail);
    }
}

} // namespace tolvin::desktop
