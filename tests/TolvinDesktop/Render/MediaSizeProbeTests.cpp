/*
 * Checks the sizes that the probe reads from pictures and videos, with real files, a loopback HTTP
 * server and a GStreamer clip made on the spot. The static readers are called directly and give no
 * size when a source cannot be measured. The instance method hands its answer to a callback
 * through an executor, so that part needs a running main loop.
 */
#include "Render/Media/PlatformMediaSizeProbe.hpp"

#include "Platform/Http.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tolvin::desktop {
namespace {

const std::string picturePath = std::string(TOLVIN_FIXTURES_DIR) + "/Desktop/Render/badge-pdf.png";

std::string pictureBytes()
{
    std::ifstream file(picturePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(CardCreationMediaProbe, ImagesAreMeasuredFromFilesAndLoopbackAddresses)
{
    HttpClient& http = HttpClient::shared();
    EXPECT_EQ(PlatformMediaSizeProbe::readImageSize(Url::fromFilePath(picturePath), http), (Size { 1200, 900 }));
    EXPECT_FALSE(PlatformMediaSizeProbe::readImageSize(Url::fromFilePath("/nonexistent/a.png"), http));

    // The route handler holds these bytes by reference. They are declared before the server, so
    // they are destroyed after it.
    const std::string bytes = pictureBytes();
    tolvin::testing::LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/a.png", [&](const httplib::Request&, httplib::Response& response) { response.set_content(bytes, "image/png"); });
        routes.Get("/text.png", [](const httplib::Request&, httplib::Response& response) { response.set_content("not a picture", "text/plain"); });
    });
    EXPECT_EQ(PlatformMediaSizeProbe::readImageSize(*Url::parse(server.url("/a.png")), http), (Size { 1200, 900 }));
    EXPECT_FALSE(PlatformMediaSizeProbe::readImageSize(*Url::parse(server.url("/text.png")), http));
    EXPECT_FALSE(PlatformMediaSizeProbe::readImageSize(*Url::parse(server.url("/missing.png")), http));
    EXPECT_FALSE(PlatformMediaSizeProbe::readImageSize(*Url::parse("ftp://127.0.0.1/a.png"), http));

    // The answer arrives on the main executor.
    testing::MainLoopPump pump;
    PlatformMediaSizeProbe probe(pump.executor());
    // The outer optional says whether the callback has run, the inner one what it found. A failed
    // read would therefore still end the wait and then fail the comparison.
    std::optional<std::optional<Size>> answer;
    probe.imageSize(Url::fromFilePath(picturePath), [&](std::optional<Size> size) { answer = size; });
    pump.runUntil([&] { return answer.has_value(); });
    EXPECT_EQ(*answer, (Size { 1200, 900 }));
}

TEST(CardCreationMediaProbe, VideosAreMeasuredByTheDiscoverer)
{
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    tolvin::testing::TestFolder folder;
    const auto clip = folder.path() / "clip.avi";
    // The location is quoted so that a folder name with spaces stays one value in the pipeline
    // description.
    const std::string description = "videotestsrc num-buffers=3 ! video/x-raw,width=320,height=240,framerate=10/1 ! jpegenc ! avimux ! filesink location=\"" + clip.string() + "\"";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    ASSERT_TRUE(pipeline);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // The wait has no time limit, so errors must end it as well as the end of the stream.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_TRUE(message);
    EXPECT_EQ(GST_MESSAGE_TYPE(message), GST_MESSAGE_EOS);
    gst_message_unref(message);
    gst_object_unref(bus);
    // GStreamer wants an element back in the NULL state before its last reference goes; this also
    // closes the clip before it is measured.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    EXPECT_EQ(PlatformMediaSizeProbe::readVideoSize(Url::fromFilePath(clip)), (Size { 320, 240 }));
    EXPECT_FALSE(PlatformMediaSizeProbe::readVideoSize(Url::fromFilePath(picturePath.substr(0, picturePath.size() - 4) + ".missing")));
}

} // namespace
} // namespace tolvin::desktop
