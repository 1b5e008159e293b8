// The stills that stand for video files on the canvas: one frame near the start, at most
// 960 pixels a side and upright by the stream's rotation tag, kept in a bounded cache
// (64 pictures, 96 MiB counted as stride × height). Requests for a URL that is being made
// share that work; a URL that failed is refused for 60 s. One generation runs at a time;
// a preroll that takes longer than 20 s counts as a failure. Nothing is kept on disk.
//
//     if (auto still = store.cachedImage(url)) show(still);
//     else store.requestImage(url, [](SharedSnapshotBitmap still) { if (still) show(still); });
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

struct VideoThumbnailStoreLimits {
    size_t countLimit = 64;
    int64_t costLimit = int64_t(96) << 20;
    Clock::Duration failureBackoff = std::chrono::seconds(60);
    int maximumPixelSize = 960;
    std::chrono::seconds prerollLimit { 20 };
};

class VideoThumbnailStore {
public:
    using Completion = std::function<void(SharedSnapshotBitmap)>;
    // Decodes one frame of a URL (on the generation executor); null on failure.
    using Generator = std::function<SharedSnapshotBitmap(const std::string& url, const VideoThumbnailStoreLimits& limits)>;

    // The process's store: completions on the main executor, the system clock, GStreamer.
    static VideoThumbnailStore& shared();

    // `generation` runs one generation at a time; completions run on `main`. The
    // executors and the clock must outlive the store.
    VideoThumbnailStore(Executor& main, Executor& generation, Clock& clock, Generator generate = grabFrame,
        VideoThumbnailStoreLimits limits = {});
    ~VideoThumbnailStore();
    VideoThumbnailStore(const VideoThumbnailStore&) = delete;
    VideoThumbnailStore& operator=(const VideoThumbnailStore&) = delete;

    // The cached still, or null; never starts work, never waits. Any thread.
    SharedSnapshotBitmap cachedImage(const std::string& url) const;
    // Calls `completion` exactly once: at once (before returning) on a cache hit, else on
    // the main executor with the still or null (failed, or refused during the back-off).
    void requestImage(const std::string& url, Completion completion);

    size_t cachedCount() const;
    int64_t cachedCost() const;

    // The GStreamer frame grab: the stream prerolled in a pipeline with only video
    // decoded, the frame turned by its orientation tag and scaled to fit the limit.
    static SharedSnapshotBitmap grabFrame(const std::string& url, const VideoThumbnailStoreLimits& limits);

private:
    struct State;
    static void finish(State& state, Executor& main, Clock& clock, const VideoThumbnailStoreLimits& limits, const std::string& url,
        SharedSnapshotBitmap image);

    Executor& m_main;
    Executor& m_generation;
    Clock& m_clock;
    Generator m_generate;
    const VideoThumbnailStoreLimits m_limits;
    std::shared_ptr<State> m_state;
};

} // namespace tolvin::desktop
