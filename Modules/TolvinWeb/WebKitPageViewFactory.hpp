// Makes the application's live pages (WebKitPageView): views of one session share one
// web process (each new view is related to a live one), and all of them wait in the
// parking host, a child the main window holds.
#pragma once

#include "GObjectPtr.hpp"
#include "Platform/PageView.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <vector>

namespace tolvin {

class WebKitPageView;

// Main thread only.
class WebKitPageViewFactory final : public PageViewFactory {
public:
    // The factory the engine module exports; lives as long as the process.
    static WebKitPageViewFactory& shared();

    // Starts GTK unless the program did; throws WebError without a display.
    std::shared_ptr<PageView> makePageView(const PageViewConfiguration& configuration) override;

    // The parking host, created on first use: the main window must hold it (as a child
    // that is mapped) for parked pages to get frames; the holder, when one is set, takes
    // it as an overlay. Borrowed.
    GtkWidget* parking();

    // `holder` is a GtkOverlay*.
    void setParkingHolder(void* holder) override;
    void withdrawParkingHolder(void* holder) override;

private:
    // Into the holder's overlays, out of the overlay that held it before.
    void placeParking();

    // A live view whose web process a new view of `kind` shares; null for the first.
    WebKitWebView* relatedView(PageViewKind kind) const;

    GObjectPtr<GtkWidget> m_parking;
    GtkOverlay* m_holder = nullptr;
    std::vector<std::weak_ptr<WebKitPageView>> m_views;
};

} // namespace tolvin
