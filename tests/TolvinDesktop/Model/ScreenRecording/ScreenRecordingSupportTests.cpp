// The recording's names, formats, error texts and video geometry.
#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"

#include "support/TestFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

using namespace tolvin::desktop;
namespace fs = std::filesystem;
using Format = ScreenRecordingOutputFormat;

// Checks the recording helpers as plain functions: fixed inputs go in, and the names, error texts,
// pixel sizes, bit rates and screen choices that come back are compared with literal values. Two
// tests also depend on process-wide environment variables, the time zone and the cache folder.
// They save the variable, replace it before calling the helper and put it back at the end, since
// later tests in the same process would see the change.
TEST(ScreenRecordingSupport, FormatsAndRawValues)
{
    EXPECT_EQ(Format::fromRawValue("mp4"), Format(Format::mp4));
    EXPECT_EQ(Format::fromRawValue("mov"), Format(Format::mov));
    // Raw values are matched by exact case, unlike file extensions: "MP4" names no format here,
    // yet "clip.MP4" loses its extension below.
    EXPECT_EQ(Format::fromRawValue("MP4"), std::nullopt);
    EXPECT_EQ(Format::fromRawValue(""), std::nullopt);
    EXPECT_EQ(Format(Format::mp4).displayName(), "MPEG-4 (.mp4)");
    EXPECT_EQ(Format(Format::mov).displayName(), "QuickTime Movie (.mov)");
    EXPECT_EQ(Format::allCases().front(), Format::mp4);
    // The ".09" of the time is not taken for an extension, so the new one is appended rather than
    // put in its place.
    EXPECT_EQ(Format(Format::mp4).suggestedFileName("Tolvin Recording 2024-03-05 14.07.09"), "Tolvin Recording 2024-03-05 14.07.09.mp4");
    EXPECT_EQ(Format(Format::mov).suggestedFileName("clip.MP4"), "clip.mov");
}

TEST(ScreenRecordingSupport, ExtensionRules)
{
    // One trailing .mp4 or .mov is removed, whatever its case. "clip.mov.mp4" loses just the last,
    // ".mov" becomes empty, and "mov" stays because it has no dot.
    const struct {
        const char* name;
        const char* stripped;
    } cases[] = {
        { "Recording.MP4", "Recording" },
        { "Recording.mp4x", "Recording.mp4x" },
        { ".mov", "" },
        { "clip.mov.mp4", "clip.mov" },
        { "Demo.final", "Demo.final" },
        { "mov", "mov" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenRecordingSupport::removingKnownExtension(c.name), c.stripped) << c.name;

    EXPECT_EQ(ScreenRecordingSupport::normalizedDestinationURL("/home/u/Videos/Demo.MOV", Format::mp4), fs::path("/home/u/Videos/Demo.mp4"));
    // An unknown ending belongs to the name. Replacing the extension here would turn Demo.final
    // into Demo.mov.
    EXPECT_EQ(ScreenRecordingSupport::normalizedDestinationURL("/home/u/Demo.final", Format::mov), fs::path("/home/u/Demo.final.mov"));
    EXPECT_EQ(ScreenRecordingSupport::normalizedDestinationURL("/home/u/Demo.mp4", Format::mp4), fs::path("/home/u/Demo.mp4"));
}

TEST(ScreenRecordingSupport, DefaultBaseNameIsLocalTime)
{
    const char* saved = std::getenv("TZ");
    // The text is copied because a later setenv may invalidate the pointer getenv returned.
    const std::string savedTZ = saved ? saved : "";
    // POSIX counts offsets west of Greenwich as positive, so the minus sign means ahead of UTC:
    // 11:07:09 becomes 14:07:09.
    setenv("TZ", "UTC-3", 1); // three hours east of UTC
    tzset();
    // 5 March 2024 11:07:09 UTC.
    const auto instant = std::chrono::system_clock::time_point(std::chrono::seconds(1709636829));
    EXPECT_EQ(ScreenRecordingSupport::defaultRecordingBaseName(instant), "Tolvin Recording 2024-03-05 14.07.09");
    // An unset variable is removed again, since an empty TZ is not the same as none.
    if (saved)
        setenv("TZ", savedTZ.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(ScreenRecordingSupport, TemporaryMovieIsPrivateAndUnique)
{
    tolvin::testing::TestFolder home { "tolvin-recording-cache" };
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_CACHE_HOME", home.path().c_str(), 1);

    const fs::path first = ScreenRecordingSupport::temporaryRecordingURL();
    const fs::path second = ScreenRecordingSupport::temporaryRecordingURL();
    // No file is created between the two calls, so the names must differ without relying on a
    // check for an existing file.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), home.path() / "Tolvin" / "tmp");
    // The call itself creates the folder, with access for its owner alone (0700), but leaves the
    // movie file to be created later.
    EXPECT_EQ(fs::status(first.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(first));
    const std::string name = first.filename().string();
    // The prefix has 24 characters, so the whole name has 24 + 36 + 4 = 64. The substr below
    // relies on this length.
    ASSERT_EQ(name.size(), std::string("tolvin-screen-recording-").size() + 36 + 4);
    EXPECT_TRUE(name.starts_with("tolvin-screen-recording-"));
    EXPECT_TRUE(name.ends_with(".mov"));
    for (const char c : name.substr(24, 36))
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << name;

    if (saved)
        setenv("XDG_CACHE_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

TEST(ScreenRecordingSupport, ErrorTexts)
{
    using Code = ScreenRecordingError::Code;
    const ScreenRecordingError frames(Code::captureDidNotProduceFrames);
    EXPECT_STREQ(frames.what(), "No video frames were captured.");
    EXPECT_EQ(frames.recoverySuggestion(), "Try recording again after the Tolvin window is fully visible.");
    const ScreenRecordingError window(Code::windowUnavailable);
    EXPECT_STREQ(window.what(), "Tolvin could not find an active app window to record.");
    // An error without advice gives nullopt, not an empty string.
    EXPECT_EQ(window.recoverySuggestion(), std::nullopt);
    const ScreenRecordingError exported = ScreenRecordingError::exportFailed("The disk is full.");
    EXPECT_STREQ(exported.what(), "The disk is full.");
    EXPECT_EQ(exported.recoverySuggestion(), "Try saving as a QuickTime movie (.mov) if exporting to MPEG-4 fails.");
    EXPECT_EQ(ScreenRecordingError(Code::permissionDenied).recoverySuggestion(),
        "Allow Tolvin in System Settings > Privacy & Security > Screen Recording, then try again.");
}

TEST(ScreenRecordingSupport, VideoSizesAreEvenPixels)
{
    const struct {
        // Odd values go down to the even number below, and 2 is the least result: 1441 gives 1440,
        // while 1, 0 and -5 give 2.
        std::int64_t value;
        std::int64_t even;
    } dimensions[] = { { 1441, 1440 }, { 1, 2 }, { 3, 2 }, { 0, 2 }, { -5, 2 }, { 4, 4 }, { 900, 900 } };
    for (const auto& d : dimensions)
        EXPECT_EQ(ScreenRecordingSupport::evenDimension(d.value), d.even) << d.value;

    const CaptureScreen retina { .name = "built-in", .width = 1440, .height = 900, .backingScaleFactor = 2 };
    const CaptureScreen plain { .name = "external", .width = 1920, .height = 1080, .backingScaleFactor = 1 };
    using ScreenRecordingSupport::nativeWindowVideoSize;
    EXPECT_EQ(nativeWindowVideoSize(1440, 900, retina, plain), (VideoPixelSize { 2880, 1800 }));
    // The window's own screen sets the scale, here 1, not the main screen's 2. The fraction is
    // dropped before evening: 721.5 becomes 721, then 720.
    EXPECT_EQ(nativeWindowVideoSize(721.5, 450.25, plain, retina), (VideoPixelSize { 720, 450 }));
    // Off every screen: the main screen's scale, else 2.
    EXPECT_EQ(nativeWindowVideoSize(100, 50, std::nullopt, plain), (VideoPixelSize { 100, 50 }));
    EXPECT_EQ(nativeWindowVideoSize(100, 50, std::nullopt, std::nullopt), (VideoPixelSize { 200, 100 }));
    // An infinite width cannot be converted to an integer, so it falls to the minimum of 2, as
    // does 0.5.
    EXPECT_EQ(nativeWindowVideoSize(std::numeric_limits<double>::infinity(), 0.5, plain, std::nullopt), (VideoPixelSize { 2, 2 }));
}

TEST(ScreenRecordingSupport, BitRates)
{
    using ScreenRecordingSupport::recommendedBitRate;
    EXPECT_EQ(recommendedBitRate({ 1920, 1080 }), 20'000'000);
    // The rate is 9.6 bits per pixel, held between 20 and 120 million: 2880 x 1800 x 9.6 =
    // 49,766,400. 1920 x 1080 would give 19,906,560 and is raised; 5120 x 2880 would give
    // 141,557,760 and is cut.
    EXPECT_EQ(recommendedBitRate({ 2880, 1800 }), 49'766'400);
    EXPECT_EQ(recommendedBitRate({ 5120, 2880 }), 120'000'000);
    EXPECT_EQ(recommendedBitRate({ 2, 2 }), 20'000'000);
}

TEST(ScreenRecordingSupport, PreferredScreenOrder)
{
    const CaptureScreen left { .name = "left", .x = 0, .width = 1000, .height = 800 };
    const CaptureScreen right { .name = "right", .x = 1000, .width = 1000, .height = 800 };
    const CaptureScreen key { .name = "key" };
    const CaptureScreen main { .name = "main" };
    using ScreenRecordingSupport::preferredCaptureScreen;
    auto nameOf = [](const CaptureScreenState& state) {
        const auto screen = preferredCaptureScreen(state);
        return screen ? screen->name : std::string("none");
    };
    EXPECT_EQ(nameOf({ .keyWindowScreen = key, .mainWindowScreen = main, .screens = { left, right } }), "key");
    EXPECT_EQ(nameOf({ .mainWindowScreen = main, .screens = { left, right } }), "main");
    // With no window screen, the pointer decides before the main screen: x 1500 lies in right,
    // which spans 1000 to 2000.
    EXPECT_EQ(nameOf({ .screens = { left, right }, .mainScreen = left, .mouseX = 1500, .mouseY = 10 }), "right");
    EXPECT_EQ(nameOf({ .screens = { left, right }, .mainScreen = right, .mouseX = 5000, .mouseY = 10 }), "right");
    // The pointer is off both screens and no main screen is set, so the first in the list is
    // taken.
    EXPECT_EQ(nameOf({ .screens = { right, left }, .mouseX = -10 }), "right");
    EXPECT_EQ(nameOf({}), "none");
}
