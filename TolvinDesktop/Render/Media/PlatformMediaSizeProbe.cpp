/*
 * Finds the shown width and height of a picture or video and hands them to a completion. A request
 * is posted to one of two serial workers, so a slow video does not hold up image sizes. The worker
 * runs the matching blocking read function, then posts the answer to the main executor. The jobs
 * capture no pointer to the probe and use only its static functions, so they touch none of its
 * members. Failures a reader detects come back as an empty optional.
 */
#include "Render/Media/PlatformMediaSizeProbe.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Platform/Http.hpp"
#include "Platform/HttpRequest.hpp"
#include "Platform/HttpResponse.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <mutex>

namespace tolvin::desktop {

namespace {

std::optional<Size> positiveSize(double width, double height)
{
    // Written as negated comparisons so that NaN is rejected too; 640 by 0 gives none.
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    return Size { width, height };
}

bool isWebURL(const Url& url) { return url.scheme() && (*url.scheme() == "http" || *url.scheme() == "https"); }

// Runs inside a loader write or close, once the dimensions are parsed; `data` points at the local
// `size` of remoteImageSize.
void onSizePrepared(GdkPixbufLoader*, int width, int height, gpointer data)
{
    *static_cast<std::optional<Size>*>(data) = positiveSize(width, height);
}

// The size a picture announces in its header, from bytes as they arrive; none when the
// bytes run out, pass the cap or the time, or are no picture.
std::optional<Size> remoteImageSize(const Url& url, const HttpClient& http)
{
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    std::optional<Size> size;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &size);
    HttpRequest request;
    request.url = url.string();
    request.timeout = PlatformMediaSizeProbe::remoteTimeLimit;
    // Checked whenever a chunk arrives, so a body that keeps trickling in is also cut off at this
    // time.
    const auto deadline = std::chrono::steady_clock::now() + PlatformMediaSizeProbe::remoteTimeLimit;
    size_t received = 0;
    bool failed = false;
    try {
        // The head callback only records a status outside 200 to 299; the first body chunk then
        // stops the transfer before anything reaches the loader.
        http.stream(
            request, [&](const HttpResponse& head) { failed = head.statusCode < 200 || head.statusCode >= 300; },
            [&](std::string_view bytes) {
                received += bytes.size();
                // Tested before the write, so the chunk that passes the cap is not parsed. The cap
                // is 32 << 20 = 33,554,432 bytes; a total of exactly that is still accepted.
                if (failed || received > PlatformMediaSizeProbe::maximumRemoteBytes || std::chrono::steady_clock::now() > deadline)
                    return HttpClient::BodyAction::stop;
                // One chunk may announce the size and then fail to decode; the size already stored
                // is still returned.
                if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr))
                    return HttpClient::BodyAction::stop;
                // The signal handler has filled `size` during the write above if the header was
                // complete, and the rest of the picture is then not fetched.
                return size ? HttpClient::BodyAction::stop : HttpClient::BodyAction::readMore;
            });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A picture too short for the loader to recognise during the writes may be parsed only here,
    // so `size` is read after the close. The error that closing a partly fed loader gives is
    // ignored.
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    return failed ? std::nullopt : size;
}

} // namespace

PlatformMediaSizeProbe::PlatformMediaSizeProbe(Executor& mainExecutor, HttpClient* http)
    : m_mainExecutor(mainExecutor)
    , m_http(http)
    , m_imageWorker(std::make_unique<SerialExecutor>())
    , m_videoWorker(std::make_unique<SerialExecutor>())
{
}

PlatformMediaSizeProbe::~PlatformMediaSizeProbe() = default;

std::optional<Size> PlatformMediaSizeProbe::readImageSize(const Url& url, const HttpClient& http)
{
    if (url.isFileURL())
        return readLocalImageSize(url);
    if (!isWebURL(url))
        return std::nullopt;
    return remoteImageSize(url, http);
}

std::optional<Size> PlatformMediaSizeProbe::readLocalImageSize(const Url& url)
{
    if (!url.isFileURL())
        return std::nullopt;
    const auto path = url.filePath();
    int width = 0, height = 0;
    if (!path || !gdk_pixbuf_get_file_info(path->c_str(), &width, &height))
        return std::nullopt;
    return positiveSize(width, height);
}

std::optional<Size> PlatformMediaSizeProbe::readVideoSize(const Url& url)
{
    // Other schemes are turned away before GStreamer can look for a source element for them.
    if (!url.isFileURL() && !isWebURL(url))
        return std::nullopt;
    static std::once_flag initialized;
    static bool available = false;
    // GStreamer is initialised at the first video request, and the outcome, failure included,
    // holds for the rest of the process.
    std::call_once(initialized, [] { available = gst_init_check(nullptr, nullptr, nullptr); });
    if (!available)
        return std::nullopt;
    // The timeout is in nanoseconds: 10 s becomes 10,000,000,000.
    GObjectPtr<GstDiscoverer> discoverer(gst_discoverer_new(GST_SECOND * videoTimeLimit.count(), nullptr));
    if (!discoverer)
        return std::nullopt;
    GObjectPtr<GstDiscovererInfo> info(gst_discoverer_discover_uri(discoverer.get(), url.string().c_str(), nullptr));
    // Any result but OK, such as a timeout or a missing plugin, counts as no size, even if some
    // stream details were found.
    if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK)
        return std::nullopt;
    GList* streams = gst_discoverer_info_get_video_streams(info.get());
    std::optional<Size> size;
    // Only the first video stream is measured; a file with sound alone has an empty list and gives
    // none.
    if (streams) {
        auto* video = GST_DISCOVERER_VIDEO_INFO(streams->data);
        double width = gst_discoverer_video_info_get_width(video);
        const double height = gst_discoverer_video_info_get_height(video);
        // Non-square pixels are shown at their display aspect.
        const guint numerator = gst_discoverer_video_info_get_par_num(video);
        const guint denominator = gst_discoverer_video_info_get_par_denom(video);
        // A 720 by 576 stream with a 16:15 pixel aspect becomes 720 * 16 / 15 = 768 by 576. A zero
        // term leaves the coded width as it is.
        if (numerator > 0 && denominator > 0)
            width = width * numerator / denominator;
        size = positiveSize(width, height);
    }
    // Frees the list and drops its stream infos, so `video` must not be used after this; an empty
    // list is fine.
    gst_discoverer_stream_info_list_free(streams);
    return size;
}

void PlatformMediaSizeProbe::imageSize(const Url& url, Completion completion)
{
    // The client is chosen on the calling thread; the job keeps a reference, so the client must
    // live until the job has run.
    HttpClient& http = m_http ? *m_http : HttpClient::shared();
    Executor& main = m_mainExecutor;
    m_imageWorker->post([url, completion = std::move(completion), &http, &main]() mutable {
        auto size = readImageSize(url, http);
        main.post([completion = std::move(completion), size] { completion(size); });
    });
}

void PlatformMediaSizeProbe::videoSize(const Url& url, Completion completion)
{
    Executor& main = m_mainExecutor;
    m_videoWorker->post([url, completion = std::move(completion), &main]() mutable {
        auto size = readVideoSize(url);
        main.post([completion = std::move(completion), size] { completion(size); });
    });
}

} // namespace tolvin::desktop
