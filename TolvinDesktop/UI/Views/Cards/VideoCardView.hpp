// A video card's body: while interactive and on screen a player (`Gtk::Video` over a
// GStreamer media file) with a full-screen button of ours; otherwise the still from the
// thumbnail store with its play badge (dark placeholder until it arrives); for an embedded
// post its page, taking no input unless interactive. The player exists only while the card
// is interactive and shown; a still that arrives after the card changed or left the
// screen is dropped (a request token). It never writes the card.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Render/Media/VideoThumbnailStore.hpp"

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class VideoEmbedFileWebView;

class VideoCardView final : public Gtk::Widget {
public:
    struct Configuration {
        std::function<CardData()> read;
        std::optional<Size> frameSize;
        bool isInteractive = false;
        // The store stills come from; the process's store when none.
        VideoThumbnailStore* thumbnails = nullptr;
    };

    explicit VideoCardView(Configuration configuration);
    ~VideoCardView() override;

    void update(Configuration configuration);

    enum class Content { still, player, embed };
    Content content() const;
    bool hasPlayer() const { return m_video != nullptr; }
    Gtk::Video* player() const { return m_video.get(); }
    Gtk::Button* fullScreenButton() const { return m_fullScreen.get(); }
    VideoEmbedFileWebView* embed() const { return m_embed.get(); }
    const SharedSnapshotBitmap& thumbnail() const { return m_thumbnail; }
    // Shows the playing video in a full-screen window of its own until it is closed.
    void showFullScreen();

protected:
    void on_map() override;
    void on_unmap() override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    CardData card() const { return m_configuration.read(); }
    VideoThumbnailStore& store() const;
    bool isEmbedSource() const;
    void setupPlayer();
    void teardownPlayer();
    void requestThumbnailIfNeeded();
    void cancelThumbnailRequest() { ++m_token; }
    void syncEmbed();

    Configuration m_configuration;
    std::optional<std::string> m_url;
    SharedSnapshotBitmap m_thumbnail;
    uint64_t m_token = 0;
    std::unique_ptr<Gtk::Video> m_video;
    std::unique_ptr<Gtk::Button> m_fullScreen;
    std::unique_ptr<Gtk::Window> m_fullScreenWindow;
    std::unique_ptr<VideoEmbedFileWebView> m_embed;
    std::shared_ptr<VideoCardView*> m_self;
};

} // namespace tolvin::desktop
