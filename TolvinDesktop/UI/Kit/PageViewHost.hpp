// The widget that shows a live page (a card's, a browser's) the page does not belong to.
// Attaching takes the page's widget out of whatever held it (the parking host, another
// host) and reports the size at once; every later allocation reports it through the
// bounds filter, posted to the main loop so the owner lays the page out after this layout
// pass. Detaching, or the host going away, sends the page back to the parking host, where
// it keeps running.
#pragma once

#include "Model/ViewModels/HTMLCard/HTMLCardViewModel.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/PageView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>

namespace tolvin::desktop {

class PageViewHost final : public Gtk::Widget {
public:
    using OnBoundsSizeChange = std::function<void(Size)>;

    PageViewHost();
    ~PageViewHost() override;

    void attach(const std::shared_ptr<PageView>& view, OnBoundsSizeChange onBoundsSizeChange = nullptr);
    void detach();
    // The page this host took last; another host may have taken it since.
    const std::shared_ptr<PageView>& embeddedWebView() const { return m_embedded; }
    // Whether the page's widget is this host's child now.
    bool isHosting() const;
    // How much finer than the host's points the page is drawn: it is laid out at the
    // host's size all the same (zoomed by `scale` in a widget `scale` times larger, drawn
    // back down), so a canvas that magnifies the host by `scale` shows it sharp. 1 by
    // default; a page that goes back to the parking host goes at 1.
    void setContentScale(double scale);
    double contentScale() const { return m_contentScale; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    // The embedded page's widget; null without a page or for a page that has none.
    GtkWidget* pageWidget() const;
    void reportCurrentBounds(bool force);

    std::shared_ptr<PageView> m_embedded;
    OnBoundsSizeChange m_onBoundsSizeChange;
    HTMLCardBoundsReporter m_reporter;
    double m_contentScale = 1;
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

} // namespace tolvin::desktop
