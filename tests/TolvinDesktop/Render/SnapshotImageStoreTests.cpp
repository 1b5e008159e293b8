/*
 * Follows a card's picture from its URL to the canvas: decoding within a byte budget, judging
 * transparency, loading and caching in the store, working out which images a card waits for, and
 * rendering the card again when one arrives. The fixtures take executor, worker and clock from one
 * pump, so a remote load stays queued until the test runs the workers, and back-off times pass
 * only when the test advances the clock. Remote pictures come from a loopback server whose
 * counters show how often it was asked; local ones are files in a temporary folder, which also
 * serves as the project root.
 */
#include "Render/Images/SnapshotImageDependencies.hpp"
#include "Render/Images/SnapshotImageStore.hpp"
#include "Render/Painters/LinkCardPainter.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/Kit/CairoBytes.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include "support/LoopbackServer.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include "Platform/Url.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;
using Transparency = SnapshotImageStore::Transparency;
using LoadState = SnapshotImageStore::LoadState;

// The PNG bytes of a width × height ARGB32 picture drawn by `draw` on a cleared surface.
std::string pngBytes(int width, int height, const std::function<void(cairo_t*)>& draw)
{
    // Cairo hands out a new image surface fully transparent, so whatever draw leaves uncovered has
    // alpha 0. The transparency tests build on that.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    std::string bytes = encodePNG(surface).value_or("");
    cairo_surface_destroy(surface);
    return bytes;
}

std::string filledPng(int width, int height)
{
    return pngBytes(width, height, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.2, 0.5, 0.8);
        cairo_paint(cr);
    });
}

std::string jpegBytes(int width, int height)
{
    // Made without an alpha channel, and JPEG cannot store one, so this fixture covers the images
    // where hasAlpha is false.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x336699ff);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, nullptr);
    // The encoded data is binary and may contain zero bytes, so the length is passed along. The
    // buffer was allocated by the library and is freed with g_free.
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

DecodedImage decoded(const std::string& bytes)
{
    // 50 MiB is far more than the pictures passed in here need (the largest, 1200 × 600, takes
    // 2,880,000 bytes), so they come back unscaled. A broken fixture throws and cannot be mistaken
    // for a result under test.
    std::optional<DecodedImage> image = decodeImage(bytes, int64_t(50) << 20);
    if (!image)
        throw std::runtime_error("fixture did not decode");
    return *image;
}

TEST(CardBodiesImageBounds, ThumbnailLimitFollowsTheByteBudget)
{
    struct Case {
        int64_t width, height, budget;
        std::optional<int> limit;
    };
    for (const Case& c : {
             // At 4 bytes per pixel this is 320,000,000 bytes against 52,428,800: √0.16384 × 10000
             // = 4047.7, rounded down. No limit at all is returned when the image fits, and also
             // when a side or the budget is zero.
             Case { 10'000, 8'000, int64_t(50) << 20, 4047 },
             Case { 64, 64, 1'000, 256 }, // never below the minimum, so such an image stays whole
             Case { 2'000, 1'000, int64_t(50) << 20, std::nullopt }, // fits the budget
             Case { 0, 10, 1'000, std::nullopt },
             Case { 10, 10, 0, std::nullopt },
         })
        EXPECT_EQ(thumbnailMaxPixelSize(c.width, c.height, c.budget), c.limit) << c.width << "x" << c.height;
}

TEST(CardBodiesImageBounds, DecodingThumbnailsToTheBudgetAndCacheDownscalesOversizedBitmaps)
{
    // 3000 × 2000 at 4 bytes is 24 MB; a 1 MiB budget holds ⌊√(1048576 ÷ 24000000) × 3000⌋ = 627.
    const std::optional<DecodedImage> thumb = decodeImage(filledPng(3000, 2000), int64_t(1) << 20);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->bitmap->pixelWidth(), 627);
    // The height follows the width's scale: 2000 × 627 ÷ 3000 = 418.
    EXPECT_EQ(thumb->bitmap->pixelHeight(), 418);

    const DecodedImage small = decoded(filledPng(64, 64));
    // 64 × 64 takes 16,384 bytes, over the budget of 1,000, yet the very same bitmap is returned:
    // the smallest limit, 256 pixels, is larger than the image.
    EXPECT_EQ(normalizedImageForCache(small, 1'000).bitmap, small.bitmap);
    const DecodedImage big = decoded(filledPng(1200, 600));
    const DecodedImage bounded = normalizedImageForCache(big, int64_t(1) << 20);
    // 724 × 362 × 4 = 1,048,352 bytes, just under the 1,048,576 allowed.
    EXPECT_LE(bounded.bitmap->estimatedByteSize(), int64_t(1) << 20);
    EXPECT_EQ(bounded.bitmap->pixelWidth(), 724); // ⌊√(1048576 ÷ 2880000) × 1200⌋
}

TEST(CardBodiesImageBounds, TransparencyClasses)
{
    // The disc spans 60 to 140 across and 20 to 100 down, so it touches no edge and all four
    // corners stay clear.
    const std::string logo = pngBytes(200, 120, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_arc(cr, 100, 60, 40, 0, 2 * M_PI);
        cairo_fill(cr);
    });
    const std::string photo = pngBytes(300, 200, [](cairo_t* cr) {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 300, 200);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.3, 0.2);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.8, 0.7, 0.4);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
    });
    // A grey 96 × 96 square with clear 8 × 8 corners at the given origins.
    const auto clearCorners = [](std::vector<std::pair<int, int>> origins) {
        return pngBytes(96, 96, [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
            cairo_paint(cr);
            // CLEAR sets the covered pixels to alpha 0 where the default operator would paint over
            // them. The rectangles gather in one path and are cleared by a single fill.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            for (const auto& [x, y] : origins)
                cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        });
    };
    // 15 of 380 ring pixels and one corner: under both thresholds.
    const std::string oneCorner = clearCorners({ { 0, 0 } });
    // The ring is the outermost row of pixels, 4 × 96 − 4 = 380. A corner square covers 8 + 8 − 1
    // = 15 of them, so two opposite corners make 30, about 8 %, and that is enough to change the
    // class.
    const std::string twoCorners = clearCorners({ { 0, 0 }, { 88, 88 } });
    EXPECT_EQ(classifyTransparency(decoded(logo)), ImageTransparency::transparentBackground);
    EXPECT_EQ(classifyTransparency(decoded(photo)), ImageTransparency::opaque);
    EXPECT_EQ(classifyTransparency(decoded(oneCorner)), ImageTransparency::opaque);
    EXPECT_EQ(classifyTransparency(decoded(twoCorners)), ImageTransparency::transparentBackground);
    const DecodedImage jpeg = decoded(jpegBytes(40, 30));
    EXPECT_FALSE(jpeg.hasAlpha);
    EXPECT_EQ(classifyTransparency(jpeg), ImageTransparency::opaque);
    EXPECT_FALSE(decodeImage("not an image", 1'000));
}

// A store on a fake clock whose loads run when the test says, against a loopback server.
class CardBodiesImageStore : public ::testing::Test {
protected:
    CardBodiesImageStore()
        : server([this](httplib::Server& routes) {
            // httplib answers on threads of its own, so the counters are atomic. The header
            // strings are not, and the tests read them only after the load has completed.
            routes.Get("/logo.png", [this](const httplib::Request&, httplib::Response& response) {
                ++logoRequests;
                response.set_content(filledPng(32, 16), "image/png");
            });
            routes.Get("/missing.png", [this](const httplib::Request&, httplib::Response& response) {
                ++missingRequests;
                response.status = 404;
            });
            routes.Get("/huge.png", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(std::string(5'000, 'x'), "image/png");
            });
            routes.Get("/headers.png", [this](const httplib::Request& request, httplib::Response& response) {
                userAgent = request.get_header_value("User-Agent");
                accept = request.get_header_value("Accept");
                acceptLanguage = request.get_header_value("Accept-Language");
                response.set_content(filledPng(8, 8), "image/png");
            });
        })
        , http(HttpClient::Options { .proxy = "" })
        , store(makeStore({}))
    {
    }

    // Also gives a test a second store with tighter limits; it shares pump and client with the
    // first but has a cache and back-off state of its own.
    std::shared_ptr<SnapshotImageStore> makeStore(SnapshotImageStoreLimits limits)
    {
        return SnapshotImageStore::create(pump.executor(), pump.worker(), pump.clock(), http, limits);
    }

    std::filesystem::path writeFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = folder.path / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string fileURL(const std::filesystem::path& path) { return Url::fromFilePath(path).string(); }

    struct TempFolder {
        TempFolder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "tolvin-images-XXXXXX").string();
            // mkdtemp replaces the six X characters in place, which is why the pattern has to be a
            // modifiable string.
            path = mkdtemp(pattern.data());
        }
        // remove_all deletes a symbolic link itself and not its target, so links planted by a test
        // do not reach outside the folder.
        ~TempFolder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    };

    // Members are built in this order and destroyed in reverse. The store is made from the pump
    // and the client, so it has to come after both; the counters stand before the server whose
    // routes write to them.
    MainLoopPump pump;
    std::atomic<int> logoRequests = 0;
    std::atomic<int> missingRequests = 0;
    std::string userAgent, accept, acceptLanguage;
    tolvin::testing::LoopbackServer server;
    HttpClient http;
    TempFolder folder;
    std::shared_ptr<SnapshotImageStore> store;
};

TEST_F(CardBodiesImageStore, TwoRequestsForOneURLMakeOneLoadAndCompleteInOrder)
{
    const std::string url = server.url("/logo.png");
    std::vector<std::string> calls;
    store->requestImage(url, [&](bool ok) { calls.push_back(ok ? "first:true" : "first:false"); });
    store->requestImage(url, [&](bool ok) { calls.push_back(ok ? "second:true" : "second:false"); });
    // Nothing has run yet: the request only queues the load, and the second one joins it instead
    // of starting another. That is why the server counts a single request below.
    EXPECT_EQ(store->loadState(url), LoadState::loading);
    EXPECT_TRUE(calls.empty());
    pump.runWorkersAndPending();
    EXPECT_EQ(calls, (std::vector<std::string> { "first:true", "second:true" }));
    EXPECT_EQ(logoRequests, 1);
    EXPECT_EQ(store->loadState(url), LoadState::ready);
    ASSERT_TRUE(store->image(url));
    EXPECT_EQ(store->image(url)->pixelWidth(), 32);

    bool immediate = false;
    store->requestImage(url, [&](bool ok) { immediate = ok; });
    EXPECT_TRUE(immediate); // a cached image completes on the spot
    EXPECT_EQ(logoRequests, 1);
}

TEST_F(CardBodiesImageStore, FailedRemoteLoadBacksOffForFiveSeconds)
{
    // The route is matched by path alone, so the query does not keep the request from reaching the
    // 404 handler.
    const std::string url = server.url("/missing.png?token=secret");
    std::vector<bool> results;
    const auto record = [&](bool ok) { results.push_back(ok); };
    store->requestImage(url, record);
    pump.runWorkersAndPending();
    EXPECT_EQ(results, std::vector<bool> { false });
    EXPECT_EQ(missingRequests, 1);
    EXPECT_FALSE(store->image(url)); // a remote URL is never loaded by the synchronous lookup

    // Two seconds in, the back-off of five still holds: the request completes with false and the
    // server is not asked again.
    pump.advance(std::chrono::seconds(2));
    EXPECT_EQ(store->loadState(url), LoadState::failureBackoff);
    store->requestImage(url, record);
    pump.runWorkersAndPending();
    EXPECT_EQ(results, (std::vector<bool> { false, false }));
    EXPECT_EQ(missingRequests, 1);

    // Now 2 + 4 = 6 seconds have passed since the failure, so the URL counts as missing again and
    // a new request really loads.
    pump.advance(std::chrono::seconds(4));
    EXPECT_EQ(store->loadState(url), LoadState::missing);
    store->requestImage(url, record);
    EXPECT_EQ(store->loadState(url), LoadState::loading);
    pump.runWorkersAndPending();
    EXPECT_EQ(missingRequests, 2);
}

TEST_F(CardBodiesImageStore, RemoteLoadsSendTheBrowserHeadersAndCapTheDownload)
{
    bool ok = false;
    store->requestImage(server.url("/headers.png"), [&](bool success) { ok = success; });
    pump.runWorkersAndPending();
    EXPECT_TRUE(ok);
    EXPECT_NE(userAgent.find("Version/17.0 Safari/605.1.15"), std::string::npos);
    EXPECT_EQ(accept, "image/avif,image/webp,image/apng,image/*,*/*;q=0.8");
    EXPECT_EQ(acceptLanguage, "en-US,en;q=0.9");

    // The limit belongs to the store and not to the shared client. The body of 5,000 bytes is five
    // times what this store accepts, and the refusal counts as a failed remote load, back-off
    // included.
    const auto capped = makeStore({ .maximumSourceBytes = 1'000 });
    // Stays empty if the completion is never called, which a plain bool could not tell from a
    // failure.
    std::optional<bool> result;
    capped->requestImage(server.url("/huge.png"), [&](bool success) { result = success; });
    pump.runWorkersAndPending();
    EXPECT_EQ(result, false);
    EXPECT_EQ(capped->loadState(server.url("/huge.png")), LoadState::failureBackoff);
}

TEST_F(CardBodiesImageStore, LocalFilesLoadOnTheSpotAndShareOneStandardKey)
{
    // Only the middle 16 × 16 of the 64 × 64 picture is painted, so its whole border is clear.
    const std::filesystem::path logo = writeFile("logo.png", pngBytes(64, 64, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 24, 24, 16, 16);
        cairo_fill(cr);
    }));
    const std::string url = fileURL(logo);
    // Asking for the state is enough to read a local file: no worker or pending turn has run.
    EXPECT_EQ(store->loadState(url), LoadState::ready);
    EXPECT_EQ(store->cachedTransparency(url), Transparency::transparentBackground);
    // The folder sub is never created, so opening this path as written would fail. The answer has
    // to come from the entry stored under the shortened URL.
    const std::string dotted = fileURL(folder.path / "sub" / ".." / "logo.png");
    EXPECT_EQ(store->cachedTransparency(dotted), Transparency::transparentBackground);

    std::filesystem::remove(logo);
    EXPECT_TRUE(store->image(url)); // held in the cache
}

TEST_F(CardBodiesImageStore, PipesFoldersAndUndecodableFilesAreRefusedWithoutBlocking)
{
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does so
    // here, so a store that simply opened the path would hang the test.
    const std::filesystem::path fifo = folder.path / "pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.path / "folder.png");
    const std::filesystem::path text = writeFile("text.png", "plain text");
    for (const std::filesystem::path& path : { fifo, folder.path / "folder.png", text, folder.path / "absent.png" }) {
        const std::string url = fileURL(path);
        EXPECT_FALSE(store->image(url)) << path;
        EXPECT_EQ(store->loadState(url), LoadState::missing) << path;
        std::optional<bool> result;
        store->requestImage(url, [&](bool ok) { result = ok; });
        pump.runWorkersAndPending();
        EXPECT_EQ(result, false) << path;
        EXPECT_EQ(store->loadState(url), LoadState::missing) << path; // no back-off for local files
    }
}

TEST_F(CardBodiesImageStore, CacheBudgetDownscalesAnImageItCannotHold)
{
    // 1000 × 500 is 2,000,000 bytes; a 1,000,000-byte cache takes it downscaled to
    // 0.7 of its width (700 × 350, 980,000 bytes).
    const auto small = makeStore({ .cacheLimitBytes = 1'000'000 });
    const std::string url = fileURL(writeFile("wide.png", filledPng(1000, 500)));
    const SharedSnapshotBitmap bitmap = small->image(url);
    ASSERT_TRUE(bitmap);
    // The square-root rule of the thumbnails would give √0.5 × 1000 = 707; the expected 700 pins
    // the fixed factor of 0.7 instead.
    EXPECT_EQ(bitmap->pixelWidth(), 700);
    EXPECT_EQ(small->loadState(url), LoadState::ready);
}

TEST_F(CardBodiesImageStore, ReleasedStoreDropsItsPendingCompletions)
{
    bool called = false;
    store->requestImage(server.url("/logo.png"), [&](bool) { called = true; });
    // The fixture holds the only lasting reference, so the queued load must neither keep the store
    // alive nor go on to contact the server.
    store.reset();
    pump.runWorkersAndPending();
    EXPECT_FALSE(called);
    EXPECT_EQ(logoRequests, 0);
}

// The dependency step over the same store and server, recording the refreshes it runs.
class CardBodiesImageDependencies : public CardBodiesImageStore {
protected:
    // The refresh callback only notes the card's id, so tests can count refreshes without a canvas
    // view.
    CardBodiesImageDependencies()
        : dependencies(store, pump.executor(), [this](const Uuid& id) { refreshed.push_back(id); })
    {
        dependencies.setProjectRoot(folder.path);
    }

    static CanvasCard linkCard(std::vector<std::string> images, int64_t current = 0, bool hidden = false)
    {
        CardData data = CardData::create(CardKind::link, "Link");
        data.setImages(std::move(images));
        data.setCurrentImageIndex(current);
        data.setIsImageHidden(hidden);
        return CanvasCard(std::move(data), Point { 0, 0 });
    }

    SnapshotImageDependencies dependencies;
    std::vector<Uuid> refreshed;
};

TEST_F(CardBodiesImageDependencies, LinkCardListsFirstAndCurrentImageOnce)
{
    const std::string a = server.url("/a.png");
    const std::string b = server.url("/b.png");
    // The current index picks the second image, so both are listed, the first one in front. With
    // index 0 first and current are the same and appear once. Nothing is loaded: the server has no
    // route for either URL.
    EXPECT_EQ(snapshotImageDependencies(linkCard({ a, b }, 1), folder.path), (std::vector<std::string> { a, b }));
    EXPECT_EQ(snapshotImageDependencies(linkCard({ a, b }, 0), folder.path), std::vector<std::string> { a });
    EXPECT_TRUE(snapshotImageDependencies(linkCard({ a, b }, 1, true), folder.path).empty());
    EXPECT_EQ(normalizedSnapshotImageURL(fileURL(folder.path / "x" / ".." / "p.png")), fileURL(folder.path / "p.png"));
}

TEST_F(CardBodiesImageDependencies, LinkCardLocalImagesOnlyInsideTheProject)
{
    const std::filesystem::path inside = writeFile("inside.png", filledPng(8, 8));
    TempFolder outsideFolder;
    const std::filesystem::path outside = outsideFolder.path / "outside.png";
    std::ofstream(outside, std::ios::binary) << filledPng(8, 8);
    // The link's own path lies inside the project but its target does not, so comparing paths as
    // text would let it through.
    std::filesystem::create_symlink(outside, folder.path / "link.png");
    const std::filesystem::path fifo = folder.path / "pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_EQ(snapshotImageDependencies(linkCard({ fileURL(inside) }), folder.path), std::vector<std::string> { fileURL(inside) });
    for (const std::filesystem::path& refused : { outside, folder.path / "link.png", folder.path / ".." / "x.png" })
        EXPECT_TRUE(snapshotImageDependencies(linkCard({ fileURL(refused) }), folder.path).empty()) << refused;
    // Without a project root no local file counts as inside, not even one that was accepted a
    // moment ago.
    EXPECT_TRUE(snapshotImageDependencies(linkCard({ fileURL(inside) }), std::nullopt).empty());
    // The painter's look-up reads no file the dependencies refuse.
    EXPECT_TRUE(dependencies.linkCardImage(fileURL(inside)));
    for (const std::filesystem::path& refused : { outside, folder.path / "link.png" })
        EXPECT_FALSE(dependencies.linkCardImage(fileURL(refused))) << refused;
    // The refusal has to come before the store is asked, otherwise the picture would now be cached
    // along with its transparency.
    EXPECT_FALSE(store->cachedTransparency(fileURL(outside)));

    // A pipe inside the project is listed but never read: preparing returns at once.
    const CanvasCard card = linkCard({ fileURL(fifo) });
    dependencies.prepareSnapshotImageDependencies(card);
    pump.runWorkersAndPending();
    EXPECT_TRUE(refreshed.empty());
    EXPECT_TRUE(dependencies.pendingSnapshotImageLoads().empty());
}

TEST_F(CardBodiesImageDependencies, RemoteImagesSubscribeOnceAndRefreshTheCardOncePerTurn)
{
    // The first image is the logo and the current one, at index 1, is the other, so the card waits
    // for two loads.
    const CanvasCard card = linkCard({ server.url("/logo.png"), server.url("/headers.png") }, 1);
    dependencies.prepareSnapshotImageDependencies(card);
    dependencies.prepareSnapshotImageDependencies(card); // still loading: no second subscription
    EXPECT_EQ(dependencies.pendingSnapshotImageLoads().at(card.id).size(), 2u);
    pump.runWorkersAndPending(); // both loads finish before the main turn
    EXPECT_EQ(logoRequests, 1);
    // Two loads finished, but the card is refreshed only once, because both completions fall into
    // the same main turn.
    EXPECT_EQ(refreshed, std::vector<Uuid> { card.id });
    EXPECT_TRUE(dependencies.pendingSnapshotImageLoads().empty());

    // Hidden images clear what the card waited for.
    dependencies.subscribeSnapshotImageLoadIfNeeded(card.id, server.url("/missing.png"));
    const CanvasCard hidden = [&] {
        CanvasCard copy = linkCard({ server.url("/logo.png") }, 0, true);
        // Pending loads are kept by card id, so the hidden copy must carry the id of the card it
        // replaces.
        copy.id = card.id;
        return copy;
    }();
    dependencies.prepareSnapshotImageDependencies(hidden);
    EXPECT_FALSE(dependencies.pendingSnapshotImageLoads().contains(card.id));
    pump.runWorkersAndPending();
    EXPECT_EQ(refreshed.size(), 1u); // the failed load refreshes nothing
}

TEST_F(CardBodiesImageDependencies, ProviderCompletesOnALaterTurnAndSchedulesARefresh)
{
    const std::string url = fileURL(writeFile("photo.png", filledPng(20, 10)));
    const Uuid id = Uuid::random();
    SnapshotImageProvider provider = dependencies.makeSnapshotImageProvider(id);
    // Reads the file at once and caches it under the shortened URL. The request below, made with
    // the plain URL, therefore finds it ready.
    ASSERT_TRUE(provider.image(fileURL(folder.path / "sub" / ".." / "photo.png")));
    std::optional<bool> result;
    provider.requestImage(url, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result); // cached, yet not called on the spot
    // Running the main turns is enough, since no worker has anything left to load. The store
    // itself would have completed a cached image inside the call; the provider puts it off, and
    // the card is refreshed even so.
    pump.runPending();
    EXPECT_EQ(result, true);
    EXPECT_EQ(refreshed, std::vector<Uuid> { id });
}

// The canvas view with a store: a card whose image arrives is rendered once more, with it.
TEST_F(CardBodiesImageStore, ArrivingImageRendersItsCardOnceMore)
{
    // Wraps the real link painter and notes for each paint whether the picture was there, so the
    // list gives both the number of renders and what each one showed.
    struct CountingPainter final : CardPainter {
        explicit CountingPainter(LinkCardPainter::ImageLookup lookup)
            : link(std::move(lookup))
        {
        }
        void paint(cairo_t* cr, const CanvasCard& card, Size size) const override
        {
            // True only if the layout has an image and the look-up can also supply its
            // proportions, so both ways to the picture have to agree.
            shownImages.push_back(bool(link.layout(card.card, size.width).image && LinkCardPainter::firstImageAspectRatio(card.card, lookup())));
            link.paint(cr, card, size);
        }
        // Reads the images member when called and not when created, so it can be set after
        // construction. It points to this painter and must not outlive it.
        LinkCardPainter::ImageLookup lookup() const { return [this](const std::string& url) { return images(url); }; }
        LinkCardPainter link;
        std::function<SharedSnapshotBitmap(const std::string&)> images;
        // Mutable because paint is const.
        mutable std::vector<bool> shownImages;
    };
    // The view needs the painters when it is built, while the painter's look-up needs the view.
    // The pointer breaks that circle: until it is set, the look-up answers with no image.
    CanvasDocumentController* viewPointer = nullptr;
    const auto images = [&viewPointer](const std::string& url) -> SharedSnapshotBitmap {
        return viewPointer && viewPointer->imageDependencies() ? viewPointer->imageDependencies()->linkCardImage(url) : nullptr;
    };
    auto counting = std::make_shared<CountingPainter>(images);
    counting->images = images;
    auto painters = std::make_shared<CardPainterRegistry>();
    painters->setPainter(CardKind::link, counting);

    NotificationCenter center { pump.executor() };
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center, {}, painters, store } };
    viewPointer = &view;
    // The visible area runs from 0, 0 to 1600, 1000, and the card at 100, 100 measuring 360 × 320
    // lies wholly inside it.
    scroll.setViewSize({ 1600, 1000 });
    scroll.scrollTo({ 0, 0 });
    scroll.setDocumentView(&view);
    view.setScrollView(&scroll);
    view.setViewModel(&model);
    view.setBackingScale(1.0);

    CanvasCard card(CardData::create(CardKind::link, "Logo"), { 100, 100 });
    card.card.setImages({ server.url("/logo.png") });
    card.actualWidth = 360;
    card.actualHeight = 320;
    model.setCards({ makeSharedCard(card) });
    view.syncModelIfNeeded();
    // Only main turns run here. The load still waits for a worker, so the first render has to do
    // without the picture.
    pump.runPending();
    ASSERT_EQ(counting->shownImages, std::vector<bool> { false });

    pump.runWorkersAndPending();
    EXPECT_EQ(logoRequests, 1);
    EXPECT_EQ(counting->shownImages, (std::vector<bool> { false, true }));
    // Another second passes without a third render: showing the picture must not set off a further
    // refresh.
    pump.advance(std::chrono::seconds(1));
    EXPECT_EQ(counting->shownImages.size(), 2u);
}

// An image card's shadow follows the store's judgement of its picture: a logo on a
// transparent background casts none once its picture has been read; a photo keeps it.
TEST_F(CardBodiesImageStore, ATransparentPictureCastsNoShadowOnceJudged)
{
    // The disc reaches from 16 to 48 in a 64 × 64 picture, leaving the border clear. The end angle
    // of 6.3 is slightly more than 2π and so closes the circle.
    const std::string logo = fileURL(writeFile("logo.png", pngBytes(64, 64, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.3, 0.1);
        cairo_arc(cr, 32, 32, 16, 0, 6.3);
        cairo_fill(cr);
    })));
    // Filled to the edges, so it is opaque and serves as the photo.
    const std::string photo = fileURL(writeFile("photo.png", filledPng(64, 64)));

    NotificationCenter center { pump.executor() };
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center, {}, {}, store } };
    scroll.setViewSize({ 1600, 1000 });
    scroll.scrollTo({ 0, 0 });
    scroll.setDocumentView(&view);
    view.setScrollView(&scroll);
    view.setViewModel(&model);
    view.setBackingScale(1.0);

    const auto imageCard = [](const std::string& url, Point at) {
        CardData::Parameters parameters;
        parameters.imageURL = url;
        CanvasCard card(CardData::create(CardKind::image, "", parameters), at);
        card.actualWidth = 200;
        card.actualHeight = 200;
        return makeSharedCard(card);
    };
    // The cards span 100 to 300 and 400 to 600 across, so they neither overlap nor leave the
    // visible area, and both should be drawn.
    const auto logoCard = imageCard(logo, { 100, 100 });
    const auto photoCard = imageCard(photo, { 400, 100 });
    model.setCards({ logoCard, photoCard });
    view.syncModelIfNeeded();
    // The pictures must have been read and the resulting main turns run before the shadows are
    // looked at, since the judgement comes only with the picture.
    pump.runWorkersAndPending();

    // Empty means that the card was not drawn at all, which is different from a shadow of opacity
    // 0. The assertion below rules that out before the values are read, and prints the layers if
    // it fails.
    const auto shadowOf = [&](const Uuid& id) -> std::optional<double> {
        for (const auto& drawn : view.drawnLayers({ 0, 0, 1600, 1000 })) {
            if (drawn.id == id)
                return drawn.layer->shadow.opacity;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(shadowOf(logoCard->id) && shadowOf(photoCard->id)) << view.layerDump();
    EXPECT_EQ(*shadowOf(logoCard->id), 0);
    EXPECT_GT(*shadowOf(photoCard->id), 0);
}

} // namespace
} // namespace tolvin::desktop
