/*
 * Turns stored image paths into square thumbnails laid out in rows. The grid converts the paths to
 * addresses, works out one common size and makes a thumbnail for each address. A thumbnail starts
 * with its placeholder, then tries a file at once or hands a permitted web address to the
 * scheduler; both routes end in `showTexture`, which swaps the placeholder for the picture. A
 * failed read or decode leaves the placeholder in place.
 */
#include "UI/Views/Chat/ChatAttachmentImageGrid.hpp"

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/ChatPanel/ChatAttachments.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxThumbnailSource.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include "Platform/Http.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// The picture scaled to fill a square of `size` points, its overflow cut off evenly, so the
// thumbnail is exactly that size whatever the picture's.
Glib::RefPtr<Gdk::Texture> filledSquare(const Glib::RefPtr<Gdk::Pixbuf>& picture, double size)
{
    const int side = std::max(1, static_cast<int>(std::lround(size)));
    // The larger of the two ratios makes the picture cover both sides. A 448 by 224 picture at
    // size 112 gives max(0.25, 0.5) = 0.5, so it is scaled to 224 by 112 and cropped from x = 56,
    // y = 0.
    const double scale = std::max(side / double(picture->get_width()), side / double(picture->get_height()));
    // Rounding up, with `side` as the least value, keeps the crop rectangle inside the scaled
    // picture, as `create_subpixbuf` requires.
    const int width = std::max(side, static_cast<int>(std::ceil(picture->get_width() * scale)));
    const int height = std::max(side, static_cast<int>(std::ceil(picture->get_height() * scale)));
    const auto scaled = picture->scale_simple(width, height, Gdk::InterpType::BILINEAR);
    const auto square = Gdk::Pixbuf::create_subpixbuf(scaled, (width - side) / 2, (height - side) / 2, side, side);
    return Gdk::Texture::create_for_pixbuf(square);
}

} // namespace

ChatAttachmentThumbnail::ChatAttachmentThumbnail(Url url, double size, DesktopLauncher* launcher, TaskScheduler* scheduler)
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
        // The second release of a double click arrives with a count of 2, so a double click opens
        // the address once.
        if (presses == 1)
            activate();
    });
    add_controller(click);

    showPlaceholder();
    if (m_url.isFileURL()) {
        if (const auto path = m_url.filePath()) {
            try {
                // `showTexture` runs only after decoding and scaling have succeeded, so an
                // exception from either leaves the placeholder untouched.
                showTexture(filledSquare(Gdk::Pixbuf::create_from_file(path->string()), m_size));
            } catch (const Glib::Error&) {
            }
        }
        return;
    }
    // A web image arrives later; the placeholder shows while it loads and after a failure.
    if (!scheduler || !BrowserInboxThumbnailSource::isAllowed(m_url.string()))
        return;
    scheduler->start(BrowserInboxThumbnailSource::load(m_url.string(), HttpClient::shared()),
        [this, alive = std::weak_ptr<bool>(m_alive)](std::optional<std::string> bytes) {
            // `m_alive` dies with the thumbnail, which expires this weak reference. The test must
            // come before any use of `this`, because the download can outlast the widget.
            if (alive.expired() || !bytes)
                return;
            try {
                auto loader = Gdk::PixbufLoader::create();
                loader->write(reinterpret_cast<const guint8*>(bytes->data()), bytes->size());
                // Closing ends the decoding and reports truncated data as an error, so the picture
                // is taken only afterwards.
                loader->close();
                showTexture(filledSquare(loader->get_pixbuf(), m_size));
            } catch (const Glib::Error&) {
            }
        },
        [](std::exception_ptr) {});
}

ChatAttachmentThumbnail::~ChatAttachmentThumbnail() = default;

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
    // The box holds one child at a time. The old one is managed, so removing it also destroys it,
    // and `m_content` must be set again below.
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

// Columns and size follow the converted addresses, not the raw paths. With two columns and a
// `maxWidth` of 200, each thumbnail gets at most (200 - 8) / 2 = 96 points.
ChatAttachmentImageGrid::ChatAttachmentImageGrid(const std::vector<std::string>& imagePaths, double maxWidth, DesktopLauncher* launcher,
    TaskScheduler* scheduler)
{
    const std::vector<Url> urls = ChatAttachments::gridUrls(imagePaths);
    const int columns = ChatAttachments::gridColumns(urls.size());
    set_row_spacing(8);
    set_column_spacing(8);
    set_halign(Gtk::Align::START);
    // The grid stays within its width: thumbnails shrink rather than pass it.
    const double size = std::min(ChatAttachments::gridThumbnailSize, (maxWidth - 8.0 * (columns - 1)) / columns);
    for (size_t index = 0; index < urls.size(); ++index) {
        auto* thumbnail = Gtk::make_managed<ChatAttachmentThumbnail>(urls[index], size, launcher, scheduler);
        // Fills row by row: with two columns, index 3 lands in column 1, row 1.
        attach(*thumbnail, static_cast<int>(index) % columns, static_cast<int>(index) / columns);
        // The grid owns the managed thumbnails; this list only borrows them.
        m_thumbnails.push_back(thumbnail);
    }
}

} // namespace tolvin::desktop
