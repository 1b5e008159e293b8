// The strip laid over the top edge of the canvas workspace: it blurs what lies beneath
// and washes it with white, at full strength along its top edge and fading out towards
// its bottom edge. It takes no clicks, scrolls or hovers: they reach the canvas.
//
// GTK 4.8 cannot blur what is behind a widget, so the header draws a picture of the
// widget beneath it (`setBackdrop`, the workspace the header lies over, which must not
// contain the header) in horizontal strips, each blurred and faded by the mask at its
// height, under the white wash. While its window is inactive the header takes the flat
// inactive look: no blur, a grey wash.
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

class ProgressiveBlurHeader final : public Gtk::Widget {
public:
    static constexpr double defaultHeight = 56;
    // Bands the blur is drawn in; more bands fade more smoothly.
    static constexpr int stripCount = 8;
    static constexpr double blurRadius = 12;

    explicit ProgressiveBlurHeader(double height = defaultHeight);
    ~ProgressiveBlurHeader() override;

    double height() const { return m_height; }
    void setHeight(double height);
    // The widget the header lies over; its picture is what is blurred.
    void setBackdrop(Gtk::Widget& backdrop);

    // The mask's strength at `fraction` of the height (1 at the top, 0 at the bottom), and
    // the white wash's opacity there before the mask.
    static double maskOpacity(double fraction);
    static double washOpacity(double fraction);

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    void on_unmap() override;

private:
    bool isWindowActive() const;

    double m_height;
    Gtk::Widget* m_backdrop = nullptr;
    Glib::RefPtr<Gtk::WidgetPaintable> m_backdropPicture;
    sigc::connection m_backdropChanged;
    sigc::connection m_windowActiveChanged;
};

} // namespace tolvin::desktop
