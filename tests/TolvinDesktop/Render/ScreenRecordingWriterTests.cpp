// The recording writer end to end: synthetic BGRA frames into a movie, read back through
// qtdemux into an appsink (codec, profile, size, frame count) and decoded to check pixels;
// and saving it as QuickTime or MPEG-4 over an existing file.
#include "Render/Recording/RecordingFileExporter.hpp"
#include "Render/Recording/ScreenRecordingWriter.hpp"

#include "support/TestFolder.hpp"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace tolvin::desktop;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Filled from the first sample alone, apart from the count. A movie that yields no sample leaves
// the zero and empty defaults, so callers see samples == 0 instead of an error.
struct MovieProbe {
    std::string caps;
    int width = 0;
    int height = 0;
    std::string profile;
    int samples = 0;
};

// Reads the movie's video track as stored (no decoding).
MovieProbe probeMovie(const fs::path& movie, const char* demuxer = "qtdemux")
{
    MovieProbe probe;
    // qtdemux adds its pads only once it has read the headers, and gst_parse_launch completes the
    // link to the sink at that point. With sync=false samples come as fast as they are read
    // instead of at their timestamps.
    const std::string description = std::string("filesrc name=src ! ") + demuxer + " ! appsink name=sink sync=false";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (!pipeline)
        return probe;
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    // Set as a property and not written into the description, where spaces or quotes in the path
    // would be parsed as pipeline syntax.
    g_object_set(src, "location", movie.c_str(), nullptr);
    gst_object_unref(src);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Blocks until a sample is there and returns null at end of stream, which ends the loop. Each
    // sample belongs to the caller, hence the unref in every pass.
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        // The old value is compared, so only the first sample has its caps read while each one is
        // counted: five samples leave 5.
        if (probe.samples++ == 0) {
            const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
            probe.caps = gst_structure_get_name(s);
            gst_structure_get_int(s, "width", &probe.width);
            gst_structure_get_int(s, "height", &probe.height);
            // The field may be absent, and a std::string must not be assigned null. The text
            // belongs to the caps, so it is copied before the sample is released.
            if (const char* profile = gst_structure_get_string(s, "profile"))
                probe.profile = profile;
        }
        gst_sample_unref(sample);
    }
    // An element has to be back in the NULL state before its last reference goes. The sink came
    // with a reference of its own, released separately from the pipeline's.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return probe;
}

// The first decoded frame as BGRA.
std::vector<std::uint8_t> firstDecodedFrame(const fs::path& movie, int& width, int& height)
{
    // The caps filter behind videoconvert fixes the layout to four bytes per pixel with green at
    // offset 1, which the pixel checks count on. Width and height stay as the caller set them if
    // no frame arrives.
    GstElement* pipeline = gst_parse_launch("filesrc name=src ! qtdemux ! avdec_h264 ! videoconvert ! "
                                            "video/x-raw,format=BGRA ! appsink name=sink sync=false",
        nullptr);
    std::vector<std::uint8_t> pixels;
    if (!pipeline)
        return pixels;
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    g_object_set(src, "location", movie.c_str(), nullptr);
    gst_object_unref(src);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        gst_structure_get_int(s, "width", &width);
        gst_structure_get_int(s, "height", &height);
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Copied while mapped, because map.data is no longer valid after the unmap.
            pixels.assign(map.data, map.data + map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return pixels;
}

// A frame of one colour, BGRA.
std::vector<std::uint8_t> solidFrame(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    // The cast comes first so that the whole product is computed as size_t: 160 × 120 × 4 gives
    // 76,800 bytes.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
        pixels[i + 3] = 255;
    }
    return pixels;
}

class ScreenRecordingWriterTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no pipeline is built without
    // GStreamer.
    void SetUp() override { ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr)); }
    tolvin::testing::TestFolder folder { "tolvin-recording-writer" };
};

TEST_F(ScreenRecordingWriterTest, WritesHighProfileH264AtTheVideoSize)
{
    const fs::path movie = folder.path() / "movie.mov";
    ScreenRecordingWriter writer(movie, { 160, 120 });
    for (int i = 0; i < 12; ++i) {
        const auto frame = solidFrame(160, 120, 0, static_cast<std::uint8_t>(i * 20), 200);
        // The pixels live only for this pass of the loop, so the writer may not read them once
        // appendFrame has returned. The fourth value is the row length in bytes, 640 here, and the
        // times start at 1 s and not at zero.
        writer.appendFrame({ frame.data(), 160, 120, 160 * 4, 1s + i * 16ms });
    }
    writer.finish(60s);
    EXPECT_GT(writer.framesWritten(), 0u);

    const MovieProbe probe = probeMovie(movie);
    EXPECT_EQ(probe.caps, "video/x-h264");
    EXPECT_EQ(probe.profile, "high");
    EXPECT_EQ(probe.width, 160);
    EXPECT_EQ(probe.height, 120);
    EXPECT_GT(probe.samples, 0);
    // An upper bound and not an equality: the movie may hold fewer samples than the writer
    // counted, but not more.
    EXPECT_LE(probe.samples, static_cast<int>(writer.framesWritten()));
}

TEST_F(ScreenRecordingWriterTest, LargerFramesKeepTheFirstSizeTopLeftAndSmallerOnesAreFilledBlack)
{
    const fs::path movie = folder.path() / "resized.mov";
    ScreenRecordingWriter writer(movie, { 64, 64 });
    // Only the top-left 32 × 32 is white; the rest of the video must be black.
    const auto small = solidFrame(32, 32, 255, 255, 255);
    // The pixel checks below look at the first decoded frame, which comes from this small picture.
    writer.appendFrame({ small.data(), 32, 32, 32 * 4, 0ms });
    const auto large = solidFrame(128, 96, 255, 255, 255);
    writer.appendFrame({ large.data(), 128, 96, 128 * 4, 16ms });
    writer.finish(60s);

    int width = 0, height = 0;
    const auto pixels = firstDecodedFrame(movie, width, height);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    ASSERT_GE(pixels.size(), 64u * 64u * 4u);
    // Indexes without a bounds check and takes rows to be 64 pixels long, hence the assertions
    // before it. Pixel (8, 8) is byte (8 × 64 + 8) × 4 + 1 = 2081. The checked points lie 24
    // pixels from the edge at 32, and the limits of 200 and 40 leave room for lossy coding.
    auto green = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * 64 + x) * 4 + 1]; };
    EXPECT_GT(green(8, 8), 200);
    EXPECT_LT(green(56, 56), 40);
    EXPECT_LT(green(56, 8), 40);
}

TEST_F(ScreenRecordingWriterTest, NoFramesRemovesTheFile)
{
    const fs::path movie = folder.path() / "empty.mov";
    ScreenRecordingWriter writer(movie, { 64, 64 });
    // A try block and not EXPECT_THROW, since the error's code is checked too. FAIL is reached
    // only if finish returns.
    try {
        writer.finish(60s);
        FAIL() << "finishing without frames succeeded";
    } catch (const ScreenRecordingError& error) {
        EXPECT_EQ(error.code(), ScreenRecordingError::Code::captureDidNotProduceFrames);
    }
    // The writer is still in scope, so the file must be gone by the time finish throws and not
    // only when the writer is destroyed.
    EXPECT_FALSE(fs::exists(movie));
}

TEST_F(ScreenRecordingWriterTest, UnwritableDestinationIsReportedAtFinish)
{
    const fs::path movie = folder.path() / "missing-folder" / "movie.mov";
    // Two outcomes are accepted: the constructor throws writerSetupFailed, which ends the test, or
    // it succeeds and finish throws. The optional lets the writer outlive the try block in the
    // second case.
    std::optional<ScreenRecordingWriter> writer;
    try {
        writer.emplace(movie, VideoPixelSize { 64, 64 });
    } catch (const ScreenRecordingError& error) {
        EXPECT_EQ(error.code(), ScreenRecordingError::Code::writerSetupFailed);
        return;
    }
    const auto frame = solidFrame(64, 64, 0, 0, 0);
    writer->appendFrame({ frame.data(), 64, 64, 64 * 4, 0ms });
    EXPECT_THROW(writer->finish(60s), std::exception);
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes raw, whitespace included; the empty braces are the
    // end iterator. A file that cannot be opened gives an empty string.
    return { std::istreambuf_iterator<char>(in), {} };
}

class ScreenRecordingExportTest : public ScreenRecordingWriterTest {
protected:
    // The writer is destroyed on return, so the exporter gets a movie that nothing here still
    // holds open.
    fs::path recordMovie()
    {
        const fs::path movie = folder.path() / "temporary.mov";
        ScreenRecordingWriter writer(movie, { 96, 64 });
        const auto frame = solidFrame(96, 64, 40, 80, 160);
        for (int i = 0; i < 5; ++i)
            writer.appendFrame({ frame.data(), 96, 64, 96 * 4, i * 16ms });
        writer.finish(60s);
        return movie;
    }
};

TEST_F(ScreenRecordingExportTest, QuickTimeCopiesOverAnExistingFile)
{
    const fs::path movie = recordMovie();
    // Read before the export, because persist removes the source movie.
    const std::string recorded = fileBytes(movie);
    const fs::path destination = folder.write("Demo.mov", "an older recording");
    RecordingFileExporter::persist(movie, destination, ScreenRecordingOutputFormat::mov);
    EXPECT_EQ(fileBytes(destination), recorded);
    EXPECT_FALSE(fs::exists(movie));
    // Counting the folder's entries catches a leftover under any name; only Demo.mov may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "no staging file left";
}

TEST_F(ScreenRecordingExportTest, MPEG4RemuxKeepsTheVideo)
{
    const fs::path movie = recordMovie();
    const int recorded = probeMovie(movie).samples;
    const fs::path destination = folder.path() / "Demo.mp4";
    RecordingFileExporter::persist(movie, destination, ScreenRecordingOutputFormat::mp4);
    EXPECT_FALSE(fs::exists(movie));
    const std::string bytes = fileBytes(destination);
    ASSERT_GT(bytes.size(), 12u);
    // An MPEG-4 file opens with a box: bytes 0 to 3 hold its size, 4 to 7 its type and 8 to 11 the
    // major brand. The size assertion above keeps both substr calls in range.
    EXPECT_EQ(bytes.substr(4, 4), "ftyp");
    EXPECT_NE(bytes.substr(8, 4), "qt  ") << "an MPEG-4 brand, not QuickTime's";
    const MovieProbe probe = probeMovie(destination);
    EXPECT_EQ(probe.caps, "video/x-h264");
    EXPECT_EQ(probe.width, 96);
    EXPECT_EQ(probe.samples, recorded);
    // Without this, two unreadable movies would pass the comparison above as 0 == 0.
    EXPECT_GT(recorded, 0);
}

TEST_F(ScreenRecordingExportTest, FailedSaveLeavesTheExistingFileAndTheMovie)
{
    const fs::path broken = folder.write("broken.mov", "not a movie at all");
    const fs::path destination = folder.write("Demo.mp4", "the user's older file");
    try {
        RecordingFileExporter::persist(broken, destination, ScreenRecordingOutputFormat::mp4);
        FAIL() << "a broken movie was exported";
    } catch (const ScreenRecordingError& error) {
        EXPECT_EQ(error.code(), ScreenRecordingError::Code::exportFailed);
        // Only the prefix is fixed; the reason after it may vary.
        EXPECT_TRUE(std::string(error.what()).starts_with("Saving the recording as MPEG-4 failed: ")) << error.what();
    }
    EXPECT_EQ(fileBytes(destination), "the user's older file");
    EXPECT_TRUE(fs::exists(broken));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2) << "no staging file left";

    // The QuickTime path with a source that does not exist: the older file must survive this as
    // well.
    EXPECT_THROW(RecordingFileExporter::persist(folder.path() / "gone.mov", destination, ScreenRecordingOutputFormat::mov), std::exception);
    EXPECT_EQ(fileBytes(destination), "the user's older file");
}

} // namespace
