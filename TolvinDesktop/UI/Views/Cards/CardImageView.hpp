// A link card's image strip on the canvas: one image of the card's list at a time in a box
// of the first image's ratio (else the stored ratio, else 959 : 639), 12 in from the top
// and sides, with arrows and page bars when there are several, a click action and a
// selection tint. It draws through the link painter's image box, so live and painted cards
// look alike; images come from an image source and a missing one is asked for and drawn
// when it arrives. The image area and the arrows take clicks only while the card is
// selected, and report the zones "image-body", "image-arrow-left" and "image-arrow-right".
#pragma once

#include "Model/Models/CardData.hpp"
#include "Render/Images/SnapshotImageProvider.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tolvin::desktop {

class CardImageView final : public Gtk::Widget {
public:
    struct Configuration {
        // The card's images, stored ratio and current index are what the view shows.
        CardData card;
        std::function<void(int64_t index)> onCurrentIndexChange;
        bool isSelected = false;
        bool isImageSelected = false;
        std::function<void()> onImageClick;
        // Where images come from; none draws every image as not ready.
        std::optional<SnapshotImageProvider> images;
    };

    explicit CardImageView(Configuration configuration);
    ~CardImageView() override;

    void update(Configuration configuration);

    // The height the view takes at `width`.
    double heightForWidth(double width) const;
    // The index a click on the left or right arrow selects, from `current` among `count`.
    static int64_t previousIndex(int64_t current, int64_t count) { return count > 0 ? (current - 1 + count) % count : current; }
    static int64_t nextIndex(int64_t current, int64_t count) { return count > 0 ? (current + 1) % count : current; }

    Gtk::Widget& imageBody() { return m_body; }
    Gtk::Widget& leftArrow() { return m_leftArrow; }
    Gtk::Widget& rightArrow() { return m_rightArrow; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    std::optional<double> firstImageAspectRatio() const;
    void requestMissingImages();
    void addClick(Gtk::Widget& widget, std::function<void()> action);

    Configuration m_configuration;
    Gtk::Box m_body;
    Gtk::Box m_leftArrow;
    Gtk::Box m_rightArrow;
    std::set<std::string> m_requested;
    std::shared_ptr<CardImageView*> m_self;
};

} // namespace tolvin::desktop
