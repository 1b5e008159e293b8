// Real-time H.264 into a QuickTime movie: BGRA frames in, through GStreamer's
// appsrc ! videoconvert ! x264enc ! qtmux ! filesink.
//
//     ScreenRecordingWriter writer(path, { 1440, 900 });
//     writer.appendFrame(frame);          // each changed frame, at most 60 a second
//     writer.finish(std::chrono::seconds(30));
#pragma once

#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tolvin::desktop {

// One frame as captured: 32-bit BGRA rows of `stride` bytes, stamped with the capture
// time on any steady time line.
struct RecordingFrame {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    std::chrono::nanoseconds timestamp {};
};

class ScreenRecordingWriter {
public:
    // Prepares the pipeline writing to `output` and starts it. Throws ScreenRecordingError
    // (writerSetupFailed) when an element is missing or the pipeline does not start.
    ScreenRecordingWriter(std::filesystem::path output, VideoPixelSize videoSize);
    ~ScreenRecordingWriter();
    ScreenRecordingWriter(const ScreenRecordingWriter&) = delete;
    ScreenRecordingWriter& operator=(const ScreenRecordingWriter&) = delete;

    // Copies the frame into a video frame of the writer's size (top-left, the rest black)
    // and hands it on; the movie's time line starts at the first frame. A frame the
    // encoder cannot take at once is dropped. Any thread, one at a time.
    void appendFrame(const RecordingFrame& frame);
    // Encoded frames handed to the muxer so far; none means the movie would be empty.
    std::uint64_t framesWritten() const;

    // Ends the stream and waits, at most `timeout`, until the movie is complete. Throws
    // the first failure of the pipeline, captureDidNotProduceFrames when no frame was
    // appended (the file is removed), or writerSetupFailed when the movie did not complete
    // in time. Once only.
    void finish(std::chrono::milliseconds timeout);

    const std::filesystem::path& output() const { return m_output; }
    VideoPixelSize videoSize() const { return m_size; }

private:
    struct Pipeline;

    void collectBusErrors();
    void storeFailure(std::string message);

    std::filesystem::path m_output;
    VideoPixelSize m_size;
    std::unique_ptr<Pipeline> m_pipeline;
    mutable std::mutex m_mutex;
    std::optional<std::chrono::nanoseconds> m_firstTimestamp;
    // Frames accepted by the source; some may still be dropped when its queue is full.
    std::uint64_t m_frames = 0;
    std::atomic<std::uint64_t> m_written = 0;
    std::optional<std::string> m_failure;
    bool m_finished = false;
};

} // namespace tolvin::desktop
