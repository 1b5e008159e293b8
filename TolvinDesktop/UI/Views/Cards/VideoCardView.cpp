/*
 * Shows a video card as one of three things: an embedded page, a playable video with a full-screen
 * button, or a still drawn from a thumbnail. The embed follows the card's data and exists from
 * construction on, while the player and the thumbnail request wait until the widget is mapped and
 * are given up when it is unmapped. An update compares the new URL and interactivity with the old
 * ones and rebuilds just what changed. Layout and drawing share one centred frame, and late
 * callbacks reach the view through a weak handle that expires with it.
 */
#include "UI/Views/Cards/VideoCardView.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Painters/VideoCardPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Views/Cards/VideoEmbedFileWebView.hpp"

#include "Platform/Url.hpp"

namespace tolvin::desktop {

namespace {

constexpr double cornerRadius = 5;

Glib::RefPtr<Gio::File> mediaFile(const std::string& url)
{
    if (url.find("://") == std::string::npos)
        return Gio::File::create_for_path(url);
    return Gio::File::create_for_uri(url);
}

} // namespace

// The view's address is kept in a shared pointer so that callbacks can hold it weakly and find out
// whether the view still exists. No player is made here, since on_map does that.
VideoCardView::VideoCardView(Configuration configuration)
    : Glib::ObjectBase("TolvinVideoCardView")
    , m_configuration(std::move(configuration))
    , m_self(std::make_shared<VideoCardView*>(this))
{
    set_overflow(Gtk::Overflow::HIDDEN);
    m_url = card().videoURL();
    syncEmbed();
}

// GTK children set with set_parent must be unparented before their parent is finalized, so the
// player, its button and the embed are detached here.
VideoCardView::~VideoCardView()
{
    teardownPlayer();
    if (m_embed)
        m_embed->unparent();
}

VideoThumbnailStore& VideoCardView::store() const
{
    return m_configuration.thumbnails ? *m_configuration.thumbnails : VideoThumbnailStore::shared();
}

bool VideoCardView::isEmbedSource() const
{
    return card().videoSourceType() == VideoCardContent::VideoSourceType::instagramEmbed;
}

// The embed wins over the player, and the still is what remains, including while an interactive
// card has no player yet.
VideoCardView::Content VideoCardView::content() const
{
    if (m_embed)
        return Content::embed;
    if (m_configuration.isInteractive && m_video)
        return Content::player;
    return Content::still;
}

// Must run with the old interactivity saved first, because the comparison below needs it after the
// configuration is replaced. While unmapped, a change only updates the stored state; on_map later
// builds what it calls for.
void VideoCardView::update(Configuration configuration)
{
    const bool wasInteractive = m_configuration.isInteractive;
    m_configuration = std::move(configuration);
    const auto url = card().videoURL();
    if (url != m_url) {
        m_url = url;
        // The player and thumbnail belong to the old URL. Clearing m_thumbnail also matters
        // because requestThumbnailIfNeeded returns at once while one is held.
        teardownPlayer();
        cancelThumbnailRequest();
        m_thumbnail.reset();
        if (get_mapped()) {
            requestThumbnailIfNeeded();
            if (m_configuration.isInteractive)
                setupPlayer();
        }
    } else if (m_configuration.isInteractive != wasInteractive && get_mapped()) {
        if (m_configuration.isInteractive)
            setupPlayer();
        else
            teardownPlayer();
    }
    syncEmbed();
    queue_resize();
    queue_draw();
}

// Makes, updates or removes the embed to match the card. It can be called repeatedly: an existing
// web view is kept and handed the new HTML rather than being replaced.
void VideoCardView::syncEmbed()
{
    const CardData current = card();
    const auto html = current.videoEmbedHTML();
    if (!isEmbedSource() || !html) {
        if (m_embed) {
            m_embed->unparent();
            m_embed.reset();
        }
        return;
    }
    if (!m_embed) {
        m_embed = std::make_unique<VideoEmbedFileWebView>(*html, current.id);
        m_embed->set_parent(*this);
    } else {
        m_embed->update(*html);
    }
    // Not interactive: the page sees no click, drag or scroll; they reach the canvas.
    m_embed->set_can_target(m_configuration.isInteractive);
}

void VideoCardView::on_map()
{
    Gtk::Widget::on_map();
    requestThumbnailIfNeeded();
    if (m_configuration.isInteractive)
        setupPlayer();
}

// Stops playback and gives up the thumbnail request before the base class unmaps the widget; a
// later on_map starts both again.
void VideoCardView::on_unmap()
{
    teardownPlayer();
    cancelThumbnailRequest();
    Gtk::Widget::on_unmap();
}

// Does nothing when a player exists, the card has no URL or the source is an embed, so callers
// need not check. The video and its button are created together here and removed together in
// teardownPlayer.
void VideoCardView::setupPlayer()
{
    if (m_video || !m_url || isEmbedSource())
        return;
    // Not started, not muted: playback starts from the player's own controls.
    m_video = std::make_unique<Gtk::Video>();
    m_video->set_autoplay(false);
    m_video->set_loop(false);
    m_video->set_file(mediaFile(*m_url));
    m_video->set_parent(*this);
    m_fullScreen = std::make_unique<Gtk::Button>();
    m_fullScreen->set_icon_name("view-fullscreen-symbolic");
    m_fullScreen->set_tooltip_text("Full Screen");
    m_fullScreen->add_css_class("osd");
    m_fullScreen->add_css_class("circular");
    m_fullScreen->set_halign(Gtk::Align::END);
    m_fullScreen->set_valign(Gtk::Align::START);
    m_fullScreen->signal_clicked().connect([this] { showFullScreen(); });
    // Parented after the video, so the button comes later in the child order and is painted on top
    // of it.
    m_fullScreen->set_parent(*this);
    queue_allocate();
}

void VideoCardView::teardownPlayer()
{
    // The full-screen window plays the same stream as the card, so it goes first, before the
    // stream is paused and the inline video is dropped.
    if (m_fullScreenWindow) {
        m_fullScreenWindow->hide();
        m_fullScreenWindow.reset();
    }
    if (!m_video)
        return;
    if (auto stream = m_video->get_media_stream())
        stream->pause();
    m_video->unparent();
    m_video.reset();
    m_fullScreen->unparent();
    m_fullScreen.reset();
}

void VideoCardView::showFullScreen()
{
    if (!m_video || m_fullScreenWindow)
        return;
    // The window's video is built on the inline player's stream, so playback carries on at the
    // same position instead of loading the file again. Without a stream there is nothing to show
    // and no window opens.
    auto stream = m_video->get_media_stream();
    if (!stream)
        return;
    m_fullScreenWindow = std::make_unique<Gtk::Window>();
    if (auto* root = dynamic_cast<Gtk::Window*>(get_root()))
        m_fullScreenWindow->set_transient_for(*root);
    auto* video = Gtk::make_managed<Gtk::Video>(stream);
    m_fullScreenWindow->set_child(*video);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape)
                return false;
            // Closing goes through the close request, so Escape and the window manager's close
            // share the cleanup below.
            m_fullScreenWindow->close();
            return true;
        },
        false);
    m_fullScreenWindow->add_controller(keys);
    // The window is dropped on the next turn, outside its own signal.
    m_fullScreenWindow->signal_close_request().connect(
        [weak = std::weak_ptr(m_self)] {
            Glib::signal_idle().connect_once([weak] {
                if (const auto self = weak.lock())
                    (*self)->m_fullScreenWindow.reset();
            });
            // False lets GTK's default handling close the window. Until the idle callback clears
            // the pointer, showFullScreen refuses to open another.
            return false;
        },
        false);
    m_fullScreenWindow->fullscreen();
    m_fullScreenWindow->present();
}

// A cached image is used at once; otherwise the store is asked and the answer arrives in the
// callback.
void VideoCardView::requestThumbnailIfNeeded()
{
    if (m_thumbnail || !m_url || isEmbedSource())
        return;
    if (auto cached = store().cachedImage(*m_url)) {
        m_thumbnail = std::move(cached);
        queue_draw();
        return;
    }
    // Each request takes a new token, so an older answer cannot replace a newer one: if request 1
    // is still pending when request 2 starts, m_token is 2 and the answer carrying 1 is dropped.
    const uint64_t token = ++m_token;
    store().requestImage(*m_url, [weak = std::weak_ptr(m_self), token](SharedSnapshotBitmap image) {
        const auto self = weak.lock();
        if (!self || (*self)->m_token != token)
            return;
        (*self)->m_thumbnail = std::move(image);
        (*self)->queue_draw();
    });
}

void VideoCardView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // -1 tells GTK that the widget has no baseline. The minimum of 0 lets a container make the
    // card smaller than its natural size, which is the frame size or else 200 by 120.
    minimumBaseline = naturalBaseline = -1;
    minimum = 0;
    if (m_configuration.frameSize)
        natural = int(orientation == Gtk::Orientation::HORIZONTAL ? m_configuration.frameSize->width : m_configuration.frameSize->height);
    else
        natural = orientation == Gtk::Orientation::HORIZONTAL ? 200 : 120;
}

void VideoCardView::size_allocate_vfunc(int width, int height, int baseline)
{
    // A fixed frame size is kept whatever the container offers, centred.
    int w = width, h = height, x = 0, y = 0;
    if (m_configuration.frameSize) {
        w = int(m_configuration.frameSize->width);
        h = int(m_configuration.frameSize->height);
        // In a width of 300, a frame 200 wide starts at x = 50. In a width of 100 it starts at -50
        // and is cut off evenly on both sides by the hidden overflow.
        x = (width - w) / 2;
        y = (height - h) / 2;
    }
    if (m_embed)
        m_embed->size_allocate(Gtk::Allocation(x, y, w, h), baseline);
    if (m_video && m_configuration.isInteractive) {
        m_video->size_allocate(Gtk::Allocation(x, y, w, h), baseline);
        int minimum = 0, natural = 0, ignored = 0;
        // GTK expects a widget to be measured before it is allocated. The button is a square of at
        // least 24 pixels, 8 in from the top right corner of the frame: with x = 0, w = 200 and a
        // natural width of 34, it starts at 158.
        m_fullScreen->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
        const int side = std::max(natural, 24);
        m_fullScreen->size_allocate(Gtk::Allocation(x + w - side - 8, y + 8, side, side), baseline);
    }
}

void VideoCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    Size size { double(get_width()), double(get_height()) };
    Point origin { 0, 0 };
    if (m_configuration.frameSize) {
        origin = { (size.width - m_configuration.frameSize->width) / 2, (size.height - m_configuration.frameSize->height) / 2 };
        size = *m_configuration.frameSize;
    }
    const Rect bounds(origin, size);
    GskRoundedRect outline;
    const graphene_rect_t rect = GRAPHENE_RECT_INIT(float(bounds.minX()), float(bounds.minY()), float(size.width), float(size.height));
    gsk_rounded_rect_init_from_rect(&outline, &rect, float(cornerRadius));
    // The rounded clip covers the still and the children alike, and needs the matching pop at the
    // end.
    gtk_snapshot_push_rounded_clip(snapshot->gobj(), &outline);
    if (content() == Content::still)
        drawWithCairo(snapshot, bounds,
            [&](cairo_t* cr) {
                cairo_translate(cr, origin.x, origin.y);
                VideoCardArtwork::draw(cr, m_thumbnail, size, VideoCardArtworkLayout::livePalette);
            });
    // A widget that overrides snapshot_vfunc has to draw its children itself; without this loop
    // the embed, the video and the button would not appear.
    for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling())
        snapshot_child(*child, snapshot);
    gtk_snapshot_pop(snapshot->gobj());
}

} // namespace tolvin::desktop
