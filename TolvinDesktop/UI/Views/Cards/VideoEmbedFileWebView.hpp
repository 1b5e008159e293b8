// An embedded post's page, loaded from the card's embed file (`VideoEmbedFile`) in a page
// view of the web layer: written and loaded when it first shows and whenever the HTML
// changes, left alone (still playing) when it does not, and the file deleted when the view
// goes. Without a web engine (no display) it stays empty.
#pragma once

#include "Render/Media/VideoEmbedFile.hpp"

#include "Platform/PageView.hpp"

#include <gtkmm.h>

#include <memory>
#include <string>

namespace tolvin::desktop {

class PageViewHost;

class VideoEmbedFileWebView final : public Gtk::Widget {
public:
    VideoEmbedFileWebView(std::string html, Uuid cardId);
    ~VideoEmbedFileWebView() override;

    void update(const std::string& html);
    // How many times the page was loaded.
    int loadCount() const { return m_loads; }
    const std::shared_ptr<PageView>& page() const { return m_page; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    VideoEmbedFile m_file;
    std::shared_ptr<PageView> m_page;
    std::unique_ptr<PageViewHost> m_host;
    int m_loads = 0;
};

} // namespace tolvin::desktop
