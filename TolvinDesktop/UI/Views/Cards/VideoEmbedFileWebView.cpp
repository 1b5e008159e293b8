/*
 * Shows HTML by way of a file: `update` has the embed file take the text, then points the page at
 * that file's URL. The constructor ends in the same `update`, so the first load and later changes
 * take one path.
 */
#include "UI/Views/Cards/VideoEmbedFileWebView.hpp"

#include "UI/Kit/PageViewHost.hpp"

#include "Platform/Url.hpp"
#include "Platform/WebError.hpp"

namespace tolvin::desktop {

VideoEmbedFileWebView::VideoEmbedFileWebView(std::string html, Uuid cardId)
    : Glib::ObjectBase("TolvinVideoEmbedFileWebView")
    , m_file(cardId)
    , m_host(std::make_unique<PageViewHost>())
{
    m_host->set_parent(*this);
    try {
        m_page = PageViewFactory::shared().makePageView({ .kind = PageViewKind::htmlCard });
        m_host->attach(m_page);
    } catch (const WebError&) {
        // With no page, `update` still hands the HTML to the file but returns before loading.
        m_page.reset();
    }
    update(html);
}

VideoEmbedFileWebView::~VideoEmbedFileWebView()
{
    // The host was attached with `set_parent`, so it must be unparented before this widget is
    // finalized.
    m_host->detach();
    m_host->unparent();
}

void VideoEmbedFileWebView::update(const std::string& html)
{
    const VideoEmbedFile::Update written = m_file.update(html);
    if (!written.changed || !written.file || !m_page)
        return;
    m_page->loadURL(Url::fromFilePath(*written.file).string());
    ++m_loads;
}

void VideoEmbedFileWebView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
}

void VideoEmbedFileWebView::size_allocate_vfunc(int width, int height, int baseline)
{
    m_host->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

} // namespace tolvin::desktop
