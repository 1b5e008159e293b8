/*
 * Makes and caches still pictures of videos, one job per URL at a time. A request is answered from
 * the cache, refused during the back-off, or added to the URL's waiting list; the first waiter
 * also posts a generation job. That job runs the generator, by default the GStreamer frame grab,
 * and `finish` then records the outcome and posts all waiters to the main executor. One mutex
 * guards the shared state and is held neither while generating nor while completions run.
 */
#include "Render/Media/VideoThumbnailStore.hpp"

#include "Render/Images/ImageDecoding.hpp"

#include "Platform/SerialExecutor.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

// Held by shared_ptr so that a job can watch it through a weak pointer and notice that the store
// is gone.
struct VideoThumbnailStore::State {
    mutable std::mutex mutex;
    struct Entry {
        std::string url;
        SharedSnapshotBitmap image;
    };
    // Ordered by last use, the most recent first; eviction takes from the back.
    std::list<Entry> entries;
    int64_t cost = 0;
    std::unordered_set<std::string> inflight;
    std::unordered_map<std::string, std::vector<Completion>> completions;
    std::unordered_map<std::string, Clock::TimePoint> failedUntil;

    // Call with the mutex held. A hit is moved to the front; splice relinks the node without
    // invalidating `it`, so reading it afterwards is sound.
    SharedSnapshotBitmap find(const std::string& url)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->url == url) {
                entries.splice(entries.begin(), entries, it);
                return it->image;
            }
        }
        return nullptr;
    }

    // Call with the mutex held and a non-null image. An older entry for the URL is removed with
    // its cost first, so nothing is counted twice.
    void insert(const std::string& url, SharedSnapshotBitmap image, const VideoThumbnailStoreLimits& limits)
    {
        std::erase_if(entries, [&](const Entry& entry) {
            if (entry.url != url)
                return false;
            cost -= entry.image->estimatedByteSize();
            return true;
        });
        cost += image->estimatedByteSize();
        entries.push_front({ url, std::move(image) });
        // The newest still stays even if it alone exceeds the cost limit. With a limit of
        // 100,663,296 bytes and stills of 3840 bytes by 540 rows (2,073,600 each), 48 fit and the
        // 49th pushes out the oldest.
        while (entries.size() > 1 && (entries.size() > limits.countLimit || cost > limits.costLimit)) {
            cost -= entries.back().image->estimatedByteSize();
            entries.pop_back();
        }
    }
};

VideoThumbnailStore& VideoThumbnailStore::shared()
{
    // Neither object is ever deleted, so no destructor runs at process exit while a job may still
    // be using them.
    static SerialExecutor* generation = new SerialExecutor();
    static VideoThumbnailStore* store = new VideoThumbnailStore(Executor::main(), *generation, SystemClock::shared());
    return *store;
}

VideoThumbnailStore::VideoThumbnailStore(Executor& main, Executor& generation, Clock& clock, Generator generate, VideoThumbnailStoreLimits limits)
    : m_main(main)
    , m_generation(generation)
    , m_clock(clock)
    , m_generate(generate ? std::move(generate) : Generator(grabFrame))
    , m_limits(limits)
    , m_state(std::make_shared<State>())
{
}

VideoThumbnailStore::~VideoThumbnailStore() = default;

// Although const, a hit counts as a use and delays the still's eviction.
SharedSnapshotBitmap VideoThumbnailStore::cachedImage(const std::string& url) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->find(url);
}

size_t VideoThumbnailStore::cachedCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->entries.size();
}

int64_t VideoThumbnailStore::cachedCost() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cost;
}

void VideoThumbnailStore::requestImage(const std::string& url, Completion completion)
{
    if (auto image = cachedImage(url)) {
        completion(std::move(image));
        return;
    }
    std::unique_lock lock(m_state->mutex);
    // A still may have landed between the look-up and the lock.
    if (auto image = m_state->find(url)) {
        // Unlocked first because the completion may call back into the store, which would lock the
        // same mutex again.
        lock.unlock();
        completion(std::move(image));
        return;
    }
    // A failure at 100 s with a 60 s back-off is refused until 160 s; from then on the request
    // goes ahead. The stale entry stays until `finish` clears or renews it.
    if (const auto refused = m_state->failedUntil.find(url); refused != m_state->failedUntil.end() && refused->second > m_clock.now()) {
        lock.unlock();
        m_main.post([completion = std::move(completion)] { completion(nullptr); });
        return;
    }
    // Joining the list and checking `inflight` happen under one lock, as does their clearing in
    // `finish`, so no completion can slip in after its list was collected.
    m_state->completions[url].push_back(std::move(completion));
    // Three requests during one generation give one job and three completions.
    if (!m_state->inflight.insert(url).second)
        return;
    lock.unlock();
    std::weak_ptr<State> weakState = m_state;
    // Takes copies of the generator and limits and never `this`, so the job can outlive the store;
    // only the executor and clock are references.
    m_generation.post([weakState, url, generate = m_generate, limits = m_limits, &main = m_main, &clock = m_clock] {
        // A queued job whose store is gone ends before the costly decode. The temporary strong
        // pointer is dropped at once, so the state is not kept alive during generation.
        if (!weakState.lock())
            return;
        SharedSnapshotBitmap image = generate(url, limits);
        if (auto state = weakState.lock())
            finish(*state, main, clock, limits, url, std::move(image));
    });
}

void VideoThumbnailStore::finish(State& state, Executor& main, Clock& clock, const VideoThumbnailStoreLimits& limits,
    const std::string& url, SharedSnapshotBitmap image)
{
    // Moved out under the lock and called later without it.
    std::vector<Completion> waiting;
    {
        std::lock_guard lock(state.mutex);
        // Cached before the waiting callbacks are released: a request meanwhile hits it.
        if (image)
            state.insert(url, image, limits);
        if (auto found = state.completions.find(url); found != state.completions.end()) {
            waiting = std::move(found->second);
            state.completions.erase(found);
        }
        state.inflight.erase(url);
        if (image)
            state.failedUntil.erase(url);
        else
            state.failedUntil[url] = clock.now() + limits.failureBackoff;
    }
    // A single post answers the waiters in the order they asked, with null after a failure.
    main.post([waiting = std::move(waiting), image = std::move(image)] {
        for (const Completion& completion : waiting)
            completion(image);
    });
}

namespace {

struct GstUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementPtr = std::unique_ptr<GstElement, GstUnref>;

bool initializeGStreamer()
{
    static std::once_flag initialized;
    static bool available = false;
    std::call_once(initialized, [] { available = gst_init_check(nullptr, nullptr, nullptr); });
    return available;
}

std::string playableURI(const std::string& url)
{
    if (url.find("://") != std::string::npos)
        return url;
    // A plain path names a local file.
    gchar* uri = gst_filename_to_uri(url.c_str(), nullptr);
    // A path that cannot be converted gives an empty string, which grabFrame treats as failure.
    std::string result = uri ? uri : "";
    g_free(uri);
    return result;
}

} // namespace

SharedSnapshotBitmap VideoThumbnailStore::grabFrame(const std::string& url, const VideoThumbnailStoreLimits& limits)
{
    const std::string uri = playableURI(url);
    if (uri.empty() || !initializeGStreamer())
        return nullptr;
    // Video only: "flags" 1 is GST_PLAY_FLAG_VIDEO, so no audio sink or subtitle is made.
    ElementPtr pipeline(gst_element_factory_make("playbin", nullptr));
    GError* error = nullptr;
    // The converters on both sides let videoflip and the RGB sink each get a format they take.
    // TRUE exposes the unlinked input as a pad of the bin, which playbin needs to link to it.
    GstElement* sinkBin = gst_parse_bin_from_description(
        "videoconvert ! videoflip video-direction=auto ! videoconvert ! video/x-raw,format=RGB ! gdkpixbufsink name=frame", TRUE, &error);
    // The parser can return a bin together with an error, so the error is only freed and the
    // pointers decide.
    if (error)
        g_error_free(error);
    if (!pipeline || !sinkBin) {
        // The new bin has only a floating reference; it is made a real one so that unref destroys
        // it.
        if (sinkBin)
            gst_object_unref(gst_object_ref_sink(sinkBin));
        return nullptr;
    }
    // The pipeline takes over the bin's floating reference, so the bin is not released separately
    // from here on.
    g_object_set(pipeline.get(), "uri", uri.c_str(), "flags", 1, "video-sink", sinkBin, nullptr);
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(sinkBin), "frame"));
    SharedSnapshotBitmap result;
    // Going to PAUSED decodes up to the first frame at the sink without playing on.
    if (gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        GstState state = GST_STATE_NULL;
        const GstClockTime limit = GstClockTime(limits.prerollLimit.count()) * GST_SECOND;
        // The state change is asynchronous, so this waits for the preroll. A timeout does not
        // return SUCCESS and leaves the result null, as does a live source, which has no preroll.
        if (gst_element_get_state(pipeline.get(), &state, nullptr, limit) == GST_STATE_CHANGE_SUCCESS && state == GST_STATE_PAUSED && sink) {
            GdkPixbuf* frame = nullptr;
            g_object_get(sink.get(), "last-pixbuf", &frame, nullptr);
            if (frame) {
                const int width = gdk_pixbuf_get_width(frame);
                const int height = gdk_pixbuf_get_height(frame);
                // Shrinks but never enlarges: 1920 by 1080 with a limit of 960 gives 0.5, so 960
                // by 540, while 640 by 360 stays. The floor of 1 below matters for 4000 by 1,
                // whose height would round to 0.
                const double scale = std::min(1.0, double(limits.maximumPixelSize) / std::max(width, height));
                // Both branches yield a reference of their own, so `scaled` and `frame` are each
                // released once even when they are the same pixbuf.
                GdkPixbuf* scaled = scale < 1
                    ? gdk_pixbuf_scale_simple(frame, std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))),
                          GDK_INTERP_BILINEAR)
                    : GDK_PIXBUF(g_object_ref(frame));
                if (scaled) {
                    result = bitmapFromPixbuf(scaled);
                    g_object_unref(scaled);
                }
                g_object_unref(frame);
            }
        }
    }
    // GStreamer elements must be back in the NULL state before their last reference goes, whether
    // or not a frame was found.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return result;
}

} // namespace tolvin::desktop
