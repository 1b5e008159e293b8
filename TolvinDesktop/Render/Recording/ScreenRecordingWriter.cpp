/*
 * Turns captured frames into timed buffers for a running GStreamer pipeline and closes the movie
 * at the end. The constructor builds and starts the pipeline, appendFrame feeds it, and finish
 * sends the end of the stream and waits for the file. appendFrame and finish take the same mutex,
 * which guards the frame count, the first timestamp and the stored failure. Encoding runs on
 * GStreamer's own threads, so errors come back through the bus and are thrown only by finish,
 * while the count of encoded frames is atomic.
 */
#include "Render/Recording/ScreenRecordingWriter.hpp"

#include "Platform/Log.hpp"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ScreenRecordingSession" };
    return log;
}

// Returns null after logging the factory's name, so the constructor can try every element and the
// log lists each one that is absent.
GstElement* makeElement(const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element)
        logger().error("recording_element_missing", { { "element", factory } });
    return element;
}

} // namespace

struct ScreenRecordingWriter::Pipeline {
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr; // owned by the pipeline
    GstBus* bus = nullptr;

    // Going to NULL stops the streaming threads, so it comes before the references are dropped.
    // When the writer's constructor throws, its destructor does not run, and this one releases
    // what was built so far.
    ~Pipeline()
    {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        if (bus)
            gst_object_unref(bus);
        if (pipeline)
            gst_object_unref(pipeline);
    }
};

ScreenRecordingWriter::ScreenRecordingWriter(std::filesystem::path output, VideoPixelSize videoSize)
    : m_output(std::move(output))
    , m_size(videoSize)
    , m_pipeline(std::make_unique<Pipeline>())
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);

    GstElement* source = makeElement("appsrc");
    GstElement* convert = makeElement("videoconvert");
    GstElement* encoder = makeElement("x264enc");
    GstElement* profile = makeElement("capsfilter");
    GstElement* muxer = makeElement("qtmux");
    GstElement* sink = makeElement("filesink");
    GstElement* elements[] = { source, convert, encoder, profile, muxer, sink };
    if (std::any_of(std::begin(elements), std::end(elements), [](GstElement* e) { return e == nullptr; })) {
        for (GstElement* element : elements) {
            // A new element has a floating reference that no one owns yet. Sinking it first makes
            // it an ordinary reference, and the unref then frees the element.
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        throw ScreenRecordingError(ScreenRecordingError::Code::writerSetupFailed);
    }

    m_pipeline->pipeline = gst_pipeline_new("screen-recording");
    m_pipeline->source = source;
    // The bin takes over the floating references here; from now on the elements live and die with
    // the pipeline.
    gst_bin_add_many(GST_BIN(m_pipeline->pipeline), source, convert, encoder, profile, muxer, sink, nullptr);

    // A frame rate of 0/1 means a variable rate: frames come only when something changed, and
    // their timing rests on the buffer timestamps.
    GstCaps* rawCaps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT,
        static_cast<int>(m_size.width), "height", G_TYPE_INT, static_cast<int>(m_size.height), "framerate", GST_TYPE_FRACTION, 0, 1,
        nullptr);
    // Live frames stamped by us; a frame that finds six waiting is dropped, never queued.
    g_object_set(source, "caps", rawCaps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE, "max-buffers",
        static_cast<guint64>(6), "leaky-type", 1 /* upstream: drop the new buffer */, "block", FALSE, nullptr);
    gst_caps_unref(rawCaps);

    const auto bitRate = ScreenRecordingSupport::recommendedBitRate(m_size);
    gst_util_set_object_arg(G_OBJECT(encoder), "tune", "zerolatency");
    gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "superfast");
    // x264enc takes its bit rate in kilobits per second, so 8000000 bits become 8000. A key frame
    // comes at least every 60 frames, and without B-frames the encoder need not hold frames back
    // for reordering.
    g_object_set(encoder, "bitrate", static_cast<guint>(bitRate / 1000), "key-int-max", 60, "bframes", 0, nullptr);
    // The muxer's own form (length-prefixed access units), so no parser sits between.
    GstCaps* h264Caps = gst_caps_new_simple("video/x-h264", "stream-format", G_TYPE_STRING, "avc", "alignment", G_TYPE_STRING,
        "au", "profile", G_TYPE_STRING, "high", nullptr);
    g_object_set(profile, "caps", h264Caps, nullptr);
    gst_caps_unref(h264Caps);
    // Set as a property, never parsed: any path is taken as it stands.
    g_object_set(sink, "location", m_output.c_str(), nullptr);

    if (!gst_element_link_many(source, convert, encoder, profile, muxer, sink, nullptr))
        throw ScreenRecordingError(ScreenRecordingError::Code::writerSetupFailed);
    // Encoded frames handed to the muxer: what the movie will hold.
    GstPad* sourcePad = gst_element_get_static_pad(profile, "src");
    // The callback runs on a streaming thread and keeps a raw pointer to m_written, so the writer
    // must stay at one address and outlive the running pipeline. Returning OK lets the buffer pass
    // on unchanged.
    gst_pad_add_probe(
        sourcePad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer counter) {
            static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(1);
            return GST_PAD_PROBE_OK;
        },
        &m_written, nullptr);
    gst_object_unref(sourcePad);
    m_pipeline->bus = gst_element_get_bus(m_pipeline->pipeline);
    if (gst_element_set_state(m_pipeline->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        throw ScreenRecordingError(ScreenRecordingError::Code::writerSetupFailed);
}

// Members are destroyed in reverse order of declaration, which would take m_written before
// m_pipeline; the explicit reset turns that round.
ScreenRecordingWriter::~ScreenRecordingWriter()
{
    // Stops the streaming threads before the counter they touch goes away.
    m_pipeline.reset();
}

// Keeps and logs only the first failure, since later ones are often just its consequences. Callers
// hold m_mutex.
void ScreenRecordingWriter::storeFailure(std::string message)
{
    if (!m_failure) {
        logger().error("recording_pipeline_failed", { { "error", message } });
        m_failure = std::move(message);
    }
}

// Empties the bus without waiting. Popping with a filter discards the messages that do not match,
// an end-of-stream message included, so this must not run between sending the end of the stream
// and waiting for it.
void ScreenRecordingWriter::collectBusErrors()
{
    while (GstMessage* message = gst_bus_pop_filtered(m_pipeline->bus, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        storeFailure(error ? error->message : "The recording pipeline failed.");
        g_clear_error(&error);
        gst_message_unref(message);
    }
}

void ScreenRecordingWriter::appendFrame(const RecordingFrame& frame)
{
    std::lock_guard lock(m_mutex);
    // A row needs at least four bytes per pixel, so a frame 1440 wide needs a stride of 5760 or
    // more. Frames arriving after finish are ignored.
    if (m_finished || !frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 4)
        return;
    collectBusErrors();
    if (!m_firstTimestamp)
        m_firstTimestamp = frame.timestamp;
    // With a first frame at 5.00 s, one at 5.25 s gets the offset 250000000 ns. A frame older than
    // the first is dropped, because the buffer's time is unsigned and a negative offset would wrap
    // to a huge one.
    const auto offset = frame.timestamp - *m_firstTimestamp;
    if (offset.count() < 0)
        return;

    const auto width = static_cast<size_t>(m_size.width);
    const auto height = static_cast<size_t>(m_size.height);
    const size_t rowBytes = width * 4;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, rowBytes * height, nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return;
    }
    // Opaque black, then the frame's top-left part.
    for (size_t i = 0; i < width * height; ++i) {
        std::uint8_t* pixel = map.data + i * 4;
        pixel[0] = pixel[1] = pixel[2] = 0;
        pixel[3] = 255;
    }
    // For a 1440x900 movie and a 1500x800 frame this copies 1440 columns and 800 rows, leaving the
    // bottom 100 rows black.
    const size_t copyRows = std::min(height, static_cast<size_t>(frame.height));
    const size_t copyBytes = std::min(width, static_cast<size_t>(frame.width)) * 4;
    // The rows are copied one by one because the source may be padded to its stride, while the
    // buffer's rows are tightly packed.
    for (size_t row = 0; row < copyRows; ++row)
        std::memcpy(map.data + row * rowBytes, frame.pixels + row * static_cast<size_t>(frame.stride), copyBytes);
    gst_buffer_unmap(buffer, &map);
    GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(offset.count());
    // One frame at the top rate; the muxer needs it for the last frame.
    GST_BUFFER_DURATION(buffer) = GST_SECOND / 60;

    // The push takes ownership of the buffer whatever it returns, so there is no unref on failure.
    if (gst_app_src_push_buffer(GST_APP_SRC(m_pipeline->source), buffer) == GST_FLOW_OK)
        ++m_frames;
}

std::uint64_t ScreenRecordingWriter::framesWritten() const
{
    return m_written.load();
}

void ScreenRecordingWriter::finish(std::chrono::milliseconds timeout)
{
    // The lock is held through the whole wait below, so an appendFrame on another thread blocks
    // until finish is over and then returns at the m_finished check.
    std::unique_lock lock(m_mutex);
    if (m_finished)
        return;
    // Set before anything can throw: a second call returns quietly even when the first one failed.
    m_finished = true;
    collectBusErrors();
    if (m_frames == 0) {
        // Stopping the pipeline closes the file before it is removed. A stored pipeline failure is
        // preferred to the general error, as it tells why no frame got through.
        gst_element_set_state(m_pipeline->pipeline, GST_STATE_NULL);
        std::error_code ignored;
        std::filesystem::remove(m_output, ignored);
        if (m_failure)
            throw std::runtime_error(*m_failure);
        throw ScreenRecordingError(ScreenRecordingError::Code::captureDidNotProduceFrames);
    }
    // The end of the stream makes the encoder give up its last frames and the muxer write the
    // movie's index, without which the file cannot be played.
    gst_app_src_end_of_stream(GST_APP_SRC(m_pipeline->source));
    bool complete = false;
    const auto wait = static_cast<GstClockTime>(std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count());
    if (GstMessage* message = gst_bus_timed_pop_filtered(m_pipeline->bus, wait,
            static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            complete = true;
        } else {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            storeFailure(error ? error->message : "The recording pipeline failed.");
            g_clear_error(&error);
        }
        gst_message_unref(message);
    }
    gst_element_set_state(m_pipeline->pipeline, GST_STATE_NULL);
    // Checked before completeness, so an error noted during an earlier appendFrame is thrown even
    // if the end of the stream arrived. On a timeout nothing was popped, and the check after this
    // one throws.
    if (m_failure)
        throw std::runtime_error(*m_failure);
    if (!complete)
        throw ScreenRecordingError(ScreenRecordingError::Code::writerSetupFailed);
}

} // namespace tolvin::desktop
