/*
 * Checks how a link card gets its size: an aspect ratio is taken from stated or measured image
 * dimensions, turned into a bounded box and aligned to the pixels of the display. The measuring
 * functions are static and reach the display, the bundle and the network through one replaceable
 * environment. Tests swap that environment with a scoped guard, so two of them must not run at the
 * same time in one process. Images come from generated bytes, temporary files, a local server or
 * an in-memory map.
 */
#include "Data/Model/LinkCardMeasure.hpp"

#include "support/ImageBytes.hpp"
#include "support/LoopbackServer.hpp"
#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Url.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace tolvin {
namespace {

using Size = LinkCardMeasure::Size;

// Installs an environment for one test and restores the previous one afterwards.
class ScopedMeasureEnvironment {
public:
    // setEnvironment installs the new value and returns the old one, so one call does both. The
    // guard must be a named local; a temporary would restore the old environment at the end of its
    // own statement.
    explicit ScopedMeasureEnvironment(LinkCardMeasure::Environment environment)
        : m_previous(LinkCardMeasure::setEnvironment(std::move(environment)))
    {
    }
    ~ScopedMeasureEnvironment() { LinkCardMeasure::setEnvironment(std::move(m_previous)); }

private:
    LinkCardMeasure::Environment m_previous;
};

LinkPreview previewWithImage(std::optional<LPImage> image)
{
    return { .title = "t", .url = "https://e.com", .image = std::move(image), .source = { .domain = "e.com" } };
}

TEST(LinkCardMeasureTest, SizeRuleOnTheDefaultScale)
{
    const ScopedMeasureEnvironment noDisplay({});
    // The box is at most 600 wide and 500 high. Ratio 1.5 gives 600 by 400; ratio 1 would need 600
    // of height, so height stops at 500 and width follows. At 0.05 the width would be 25 and is
    // raised to 50. Zero, negative and NaN ratios end at the same narrowest box.
    const std::vector<std::pair<double, Size>> cases {
        { 1, { 500, 500 } }, { 1.2, { 600, 500 } }, { 1.5, { 600, 400 } }, { 16.0 / 9, { 600, 337.5 } },
        { 0.8, { 400, 500 } }, { 0.5, { 250, 500 } }, { 0.05, { 50, 500 } }, { 0, { 50, 500 } },
        { -3, { 50, 500 } }, { std::nan(""), { 50, 500 } },
    };
    for (const auto& [aspect, size] : cases) {
        EXPECT_EQ(LinkCardMeasure::computeSize(aspect), size) << aspect;
        // The whole card is the image box plus a fixed 168 of height.
        EXPECT_EQ(LinkCardMeasure::computeLinkCardSize(aspect), (Size { size.width, size.height + 168 })) << aspect;
    }
}

TEST(LinkCardMeasureTest, PixelAlignmentReadsTheScaleEveryTime)
{
    double scale = 3;
    // The callback holds a reference to scale, so the guard is declared after it and is destroyed
    // first. Changing the variable is enough to change later results, which would fail if the
    // scale were cached.
    const ScopedMeasureEnvironment display({ .displayScale = [&] { return std::optional(scale); } });
    const Size size = LinkCardMeasure::computeSize(16.0 / 9);
    EXPECT_EQ(size.width, 600);
    // 600 divided by 16/9 is 337.5, or 1012.5 pixels at scale 3. That rounds to 1013 pixels, which
    // is 1013/3 in points.
    EXPECT_DOUBLE_EQ(size.height, 1013.0 / 3);
    scale = 2;
    EXPECT_EQ(LinkCardMeasure::pixelAligned(0.25), 0.5); // 0.5 rounds away from zero
    EXPECT_EQ(LinkCardMeasure::pixelAligned(-0.25), -0.5);
    scale = 0;
    // Aligning divides by the scale, so a scale of zero has to leave the value as it is.
    EXPECT_EQ(LinkCardMeasure::pixelAligned(0.3), 0.3);
}

TEST(LinkCardMeasureTest, PreviewAspectClampsStatedSizesAndFallsBack)
{
    const ScopedMeasureEnvironment noDisplay({});
    const auto aspectOf = [](std::optional<LPImage> image) { return LinkCardMeasure::aspect(previewWithImage(std::move(image))); };
    EXPECT_EQ(aspectOf(std::nullopt), 1.5);
    // 4000 by 1000 is ratio 4, cut to 3.5; the next row's 0.1 is raised to 0.35. With one side
    // missing no ratio can be formed and 1.5 is used.
    EXPECT_EQ(aspectOf(LPImage { .url = "https://e.com/a.jpg", .width = 4000, .height = 1000 }), 3.5);
    EXPECT_EQ(aspectOf(LPImage { .url = "https://e.com/a.jpg", .width = 100, .height = 1000 }), 0.35);
    EXPECT_EQ(aspectOf(LPImage { .url = "https://e.com/a.jpg", .width = 800 }), 1.5);

    const LinkPreview noImage = previewWithImage(std::nullopt);
    // A preview without an image has its own box; putting its fallback ratio of 1.5 through the
    // size rule would give 600 by 400 instead.
    EXPECT_EQ(LinkCardMeasure::computeSize(noImage), (Size { 520, 360 }));
    EXPECT_EQ(LinkCardMeasure::computeLinkCardSize(noImage), (Size { 520, 528 }));
    const LinkPreview square = previewWithImage(LPImage { .url = "u", .width = 10, .height = 10 });
    EXPECT_EQ(LinkCardMeasure::computeLinkCardSize(square), (Size { 500, 668 }));
    // Ratio 1 at width 301 gives height 301, without the 168 that belongs to the card.
    EXPECT_EQ(LinkCardMeasure::measureHeight(square, 301), 301);
}

TEST(LinkCardMeasureTest, LocalMeasurementReadsFileUrlsAndBundleResources)
{
    const TemporaryDirectory bundle;
    FileSystem::createDirectories(bundle.path() / "Images");
    FileSystem::writeFileAtomically(bundle.path() / "Images" / "hero.png", testing::pngBytes(300, 200));
    FileSystem::writeFileAtomically(bundle.path() / "plain", testing::gifBytes(10, 40));
    std::vector<std::string> lookups;
    const ScopedMeasureEnvironment environment({
        .bundleResource = [&](std::string_view name, std::string_view extension, std::string_view subdirectory) -> std::optional<std::filesystem::path> {
            lookups.push_back(std::string(name) + "|" + std::string(extension) + "|" + std::string(subdirectory));
            auto path = bundle.path() / subdirectory / name;
            // += appends to the file name without a separator, as an extension needs. The path is
            // returned without checking that the file exists, so missing.png fails later, when it
            // is read.
            if (!extension.empty())
                path += "." + std::string(extension);
            return path;
        },
    });

    EXPECT_EQ(LinkCardMeasure::measureLocalImage("bundle://Images/hero.png"), (Size { 300, 200 }));
    EXPECT_EQ(LinkCardMeasure::measureLocalImage("bundle:///plain"), (Size { 10, 40 }));
    EXPECT_EQ(lookups, (std::vector<std::string> { "hero|png|Images", "plain||" }));
    EXPECT_FALSE(LinkCardMeasure::measureLocalImage("bundle://missing.png"));

    const std::string fileURL = Url::fromFilePath(bundle.path() / "Images" / "hero.png").string();
    EXPECT_EQ(LinkCardMeasure::measureLocalImage(fileURL), (Size { 300, 200 }));
    EXPECT_FALSE(LinkCardMeasure::measureLocalImage("https://e.com/hero.png"));
    EXPECT_EQ(LinkCardMeasure::aspect(previewWithImage(LPImage { .url = fileURL, .width = 0, .height = 0 })), 1.5);
}

TEST(LinkCardMeasureTest, RemoteMeasurementGoesThroughHttpWhateverTheStatus)
{
    const testing::LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/a.png", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content(testing::pngBytes(1600, 900), "image/png");
        });
        routes.Get("/page", [](const httplib::Request&, httplib::Response& response) { response.set_content("<html/>", "text/html"); });
    });
    const ScopedMeasureEnvironment defaults({});
    // The 404 status is ignored: bytes that decode as an image are enough.
    EXPECT_EQ(LinkCardMeasure::measureRemoteImage(server.url("/a.png")), (Size { 1600, 900 }));
    EXPECT_FALSE(LinkCardMeasure::measureRemoteImage(server.url("/page")));
    EXPECT_FALSE(LinkCardMeasure::measureRemoteImage("http://127.0.0.1:1/unreachable.png"));

    const auto measured = LinkCardMeasure::resolveAccurateAspect(previewWithImage(LPImage { .url = server.url("/a.png"), .width = 800 }));
    EXPECT_EQ(measured, (LinkCardMeasure::AspectResult { 1600.0 / 900, Size { 1600, 900 } }));
    const auto unmeasured = LinkCardMeasure::resolveAccurateAspect(previewWithImage(LPImage { .url = server.url("/page"), .width = 800 }));
    // The page is no image and the height is missing, so neither source gives a size; the default
    // ratio is returned with no size beside it.
    EXPECT_EQ(unmeasured, (LinkCardMeasure::AspectResult { 1.5, std::nullopt }));
}

TEST(LinkCardMeasureTest, RemoteMeasurementWinsAndTurnsRotatedImagesUpright)
{
    // The 6 matches the EXIF orientation for a quarter turn, so the stored 4000 by 3000 is
    // reported upright as 3000 by 4000.
    std::map<std::string, std::string> served {
        { "https://e.com/rotated.jpg", testing::jpegBytes(4000, 3000, 6) },
        { "https://e.com/zero.png", testing::pngBytes(10, 0) },
    };
    const ScopedMeasureEnvironment network({
        .fetchImage = [&](const std::string& url, std::stop_token) -> std::optional<std::string> {
            const auto it = served.find(url);
            return it == served.end() ? std::nullopt : std::optional(it->second);
        },
    });

    EXPECT_EQ(LinkCardMeasure::measureRemoteImage("https://e.com/rotated.jpg"), (Size { 3000, 4000 }));
    EXPECT_FALSE(LinkCardMeasure::measureRemoteImage("https://e.com/zero.png"));
    EXPECT_FALSE(LinkCardMeasure::measureRemoteImage("not a url"));

    const auto stated = LinkCardMeasure::resolveAccurateAspect(previewWithImage(LPImage { .url = "https://e.com/rotated.jpg", .width = 100, .height = 100 }));
    // The stated 100 by 100 would give ratio 1, but the measured 3000/4000 = 0.75 takes
    // precedence.
    EXPECT_EQ(stated, (LinkCardMeasure::AspectResult { 0.75, Size { 3000, 4000 } }));
    const auto fallback = LinkCardMeasure::resolveAccurateAspect(previewWithImage(LPImage { .url = "https://e.com/other.jpg", .width = 200, .height = 100 }));
    // This address is not in the map, so the fetch yields nothing and the stated 200 by 100
    // supplies both ratio and size.
    EXPECT_EQ(fallback, (LinkCardMeasure::AspectResult { 2, Size { 200, 100 } }));
    EXPECT_EQ(LinkCardMeasure::resolveMediaAspect("https://e.com/rotated.jpg"), (LinkCardMeasure::AspectResult { 0.75, Size { 3000, 4000 } }));

    std::stop_source stop;
    stop.request_stop();
    // The fake fetch ignores its stop token and would deliver the bytes, so the exception comes
    // from the measuring code. Callers can tell cancellation from an unmeasurable image, which
    // gives an empty result.
    EXPECT_THROW(LinkCardMeasure::measureRemoteImage("https://e.com/rotated.jpg", stop.get_token()), CancellationError);
}

TEST(LinkOpenWorkflowTest, DefaultsToTheShadowWebview)
{
    EXPECT_EQ(LinkOpenWorkflowDefaults::method, LinkOpenWorkflowMethod::shadowWebview);
    EXPECT_EQ(fromRawValue<LinkOpenWorkflowMethod>("safariExtension"), LinkOpenWorkflowMethod::safariExtension);
    // Raw values match case exactly, and the capital V is enough for a refusal.
    EXPECT_FALSE(fromRawValue<LinkOpenWorkflowMethod>("shadowWebView"));
}

} // namespace
} // namespace tolvin
