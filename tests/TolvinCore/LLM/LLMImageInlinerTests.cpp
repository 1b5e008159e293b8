/*
 * Checks how an image reference becomes a base64 data URI, or comes back as trimmed text when it
 * cannot. The fixture gives its inliner a temporary project folder as the one place it may read
 * local files from, and adds a recording HTTP server and a log capture. Tests write files or
 * register replies, pass a reference in, and decode what comes back. A refusal is not an error but
 * the reference itself, so the captured log is what tells one cause of refusal from another.
 */
#include "LLM/LLMImageInliner.hpp"
#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ImageCodec.hpp"
#include "support/LogCapture.hpp"

#include "LLMClientTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

std::string imageFixture(const std::string& name)
{
    return FileSystem::readFile(std::string(TOLVIN_FIXTURES_DIR) + "/LLM/images/" + name);
}

std::string pngImage(uint32_t width, uint32_t height)
{
    // Four bytes per pixel, every one 200, so a 3x2 image holds 24 bytes. The cast makes the
    // product a size_t before it can overflow 32 bits.
    RasterImage image { width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 200) };
    std::string png;
    ImageCodec::appendPNG(image, png);
    return png;
}

// The MIME type and the bytes of a data URI this inliner wrote.
struct DataURI {
    std::string mimeType;
    std::string bytes;
};

// Returns nullopt for anything that is not a base64 data URI, so a test can use the result as the
// check that a reference was inlined at all. The scheme is matched in lower case only.
std::optional<DataURI> decodedDataURI(std::string_view uri)
{
    const size_t marker = uri.find(";base64,");
    if (!uri.starts_with("data:") || marker == std::string_view::npos)
        return std::nullopt;
    const auto bytes = Base64::decode(uri.substr(marker + 8));
    if (!bytes)
        return std::nullopt;
    // The media type lies between "data:", 5 characters, and the marker. In
    // "data:image/png;base64,QUJD" the marker is at 14, so the type is the 9 characters from 5 and
    // the payload starts at 22. A marker cannot begin inside "data:", so the subtraction never
    // wraps.
    return DataURI { std::string(uri.substr(5, marker - 5)), std::string(bytes->begin(), bytes->end()) };
}

class LLMImageInlinerTest : public ::testing::Test {
protected:
    LogCapture log;
    // Outlives the inliner, whose session holds its connections open until it goes.
    RecordingServer server;
    // Must stay above the inliner: members are initialised in order of declaration, and the
    // inliner's allowed folder is read from this one.
    TemporaryDirectory project { "tolvin-inline-project" };
    LLMImageInliner inliner { directSession(), { project.path() } };

    // Returns the absolute spelling that tests pass in and, for a refused file, expect back
    // unchanged.
    std::string write(const std::string& name, std::string_view bytes) const
    {
        const auto path = project.path() / name;
        FileSystem::writeFileAtomically(path, bytes);
        return path.string();
    }
};

} // namespace

TEST_F(LLMImageInlinerTest, ReferencesThatNameNoFileOrWebImageComeBackTrimmed)
{
    // An existing data URI passes through with its upper-case scheme intact. A relative path is
    // not resolved against the allowed folder, and schemes other than file and web ones are left
    // alone. The final check shows that none of this counts as a failure worth logging.
    const std::pair<const char*, const char*> cases[] = {
        { " DATA:image/bmp;base64,Qk0= \n", "DATA:image/bmp;base64,Qk0=" },
        { "", "" },
        { "  images/a.png", "images/a.png" },
        { "ftp://example.com/a.png", "ftp://example.com/a.png" },
        { "mailto:someone@example.com", "mailto:someone@example.com" },
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(inliner.inlineImageIfNeeded(reference), expected) << reference;
    EXPECT_FALSE(log.contains("[LLMClient]")) << log.joined();
}

TEST_F(LLMImageInlinerTest, LocalImagesAreSentAsTheirBytesUnderTheTypeOfTheirName)
{
    const std::string png = pngImage(3, 2);
    const std::string jpeg = imageFixture("red-4x3.jpg");
    const std::string gif = imageFixture("two-frames-4x4.gif");
    const std::string webp = imageFixture("blue-3x2.webp");
    struct Case {
        std::string name;
        std::string bytes;
        std::string mimeType;
    };
    const Case cases[] = {
        { "plain.png", png, "image/png" },
        // The name decides the type; bytes that decode are not checked against it.
        { "photo.PNG", jpeg, "image/png" },
        // An animation that decodes keeps every frame.
        { "anim.gif", gif, "image/gif" },
        { "blue.webp", webp, "image/webp" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The added space and newline show that the path is trimmed before the file is looked up.
        const auto sent = decodedDataURI(inliner.inlineImageIfNeeded(" " + write(testCase.name, testCase.bytes) + "\n"));
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->mimeType, testCase.mimeType);
        EXPECT_EQ(sent->bytes, testCase.bytes);
    }
    // File URLs and home-relative paths are local files too.
    EXPECT_TRUE(decodedDataURI(inliner.inlineImageIfNeeded(Url::fromFilePath(write("url.png", png)).string())));
    // The home folder is pointed at the project folder, because a path under "~" must still end up
    // inside an allowed folder once it is expanded.
    const ScopedEnvironmentVariable home("HOME", project.path().string());
    write("home.png", png);
    EXPECT_TRUE(decodedDataURI(inliner.inlineImageIfNeeded("~/home.png")));
}

TEST_F(LLMImageInlinerTest, OtherFormatsAreReencodedAsPNGWhenTheyDecode)
{
    // A GIF under another image type: only its first frame goes into the PNG.
    const std::string gif = imageFixture("two-frames-4x4.gif");
    const auto sent = decodedDataURI(inliner.inlineImageIfNeeded(write("frames.tiff", gif)));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->mimeType, "image/png");
    const auto reencoded = ImageCodec::decodeFirstFrame(sent->bytes);
    const auto firstFrame = ImageCodec::decodeFirstFrame(gif);
    ASSERT_TRUE(reencoded && firstFrame);
    // Pixels are compared, not file bytes, since the PNG is a new encoding of the GIF's first
    // frame.
    EXPECT_EQ(reencoded->rgba, firstFrame->rgba);
    EXPECT_TRUE(log.contains("[LLMClient] Normalized image MIME image/tiff -> image/png source="));

    // An image the decoder cannot rasterise goes out unchanged under its own type.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";
    const auto drawing = decodedDataURI(inliner.inlineImageIfNeeded(write("drawing.svg", svg)));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->mimeType, "image/svg+xml");
    EXPECT_EQ(drawing->bytes, svg);
    EXPECT_TRUE(log.contains("[LLMClient] Could not normalize image MIME image/svg+xml; sending original source="));
}

TEST_F(LLMImageInlinerTest, UnusableLocalFilesKeepTheirPath)
{
    const std::string jpeg = imageFixture("red-4x3.jpg");
    struct Case {
        std::string name;
        std::string bytes;
        const char* logged;
    };
    // The first record holds a valid PNG, yet its name gives no type, so the contents are not used
    // to guess one. A truncated JPEG is refused because its type is a preferred one; an
    // undecodable file of another type, such as the SVG above, is still sent.
    const Case cases[] = {
        { "picture.dat", pngImage(1, 1), "[LLMClient] Local image MIME could not be inferred path=" },
        { "notes.txt", "text", "[LLMClient] Local image MIME could not be inferred path=" },
        { "cut.jpg", jpeg.substr(0, jpeg.size() / 2), "[LLMClient] Preferred image payload is corrupted source=" },
        { "empty.png", "", "[LLMClient] Local image data empty path=" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string path = write(testCase.name, testCase.bytes);
        EXPECT_EQ(inliner.inlineImageIfNeeded(path), path);
        EXPECT_TRUE(log.contains(testCase.logged)) << log.joined();
        EXPECT_TRUE(log.contains("[LLMClient] Failed to inline local image path=" + path));
    }
    const std::string missing = (project.path() / "missing.png").string();
    EXPECT_EQ(inliner.inlineImageIfNeeded(missing), missing);
    EXPECT_TRUE(log.contains("[LLMClient] Local image read failed path=" + missing));
}

TEST_F(LLMImageInlinerTest, LocalFilesAreReadOnlyInsideTheAllowedFolders)
{
    const TemporaryDirectory elsewhere("tolvin-inline-elsewhere");
    const auto outside = elsewhere.path() / "secret.png";
    FileSystem::writeFileAtomically(outside, pngImage(1, 1));
    const auto link = project.path() / "link.png";
    std::filesystem::create_symlink(outside, link);
    // Three spellings of one outside file: its plain path, a link that lies inside the project,
    // and a path that climbs out through "..". The last works because both temporary folders share
    // a parent. A prefix comparison of the text alone would let the second and third through.
    for (const auto& path : { outside, link, project.path() / ".." / elsewhere.path().filename() / "secret.png" }) {
        EXPECT_EQ(inliner.inlineImageIfNeeded(path.string()), path.string());
        EXPECT_EQ(inliner.inlineImageIfNeeded(Url::fromFilePath(path).string()), Url::fromFilePath(path).string());
    }
    EXPECT_TRUE(log.contains("[LLMClient] Local image outside the allowed folders path="));

    // Without any folder no local file is read at all.
    const LLMImageInliner closed(directSession(), {});
    const std::string inside = write("inside.png", pngImage(1, 1));
    EXPECT_EQ(closed.inlineImageIfNeeded(inside), inside);
    // The same file is accepted by the fixture's inliner, so the refusal above comes from the
    // empty folder list and not from the file.
    EXPECT_TRUE(decodedDataURI(inliner.inlineImageIfNeeded(inside)));
}

TEST_F(LLMImageInlinerTest, TheSizeLimitIsTwentyMillionBytes)
{
    // A type that is sent unchanged when it does not decode, so only the size decides.
    const std::string atLimit = write("big.bmp", std::string(LLMImageInliner::sizeLimit, 'x'));
    const std::string sent = inliner.inlineImageIfNeeded(atLimit);
    EXPECT_TRUE(sent.starts_with("data:image/bmp;base64,eHh4"));
    // Base64 writes 4 characters for every 3 bytes begun: 20000000 bytes make 6666667 groups, or
    // 26666668 characters after the 22 of the prefix. The limit applies to the file's size, not to
    // this longer text.
    EXPECT_EQ(sent.size(), std::string_view("data:image/bmp;base64,").size() + (LLMImageInliner::sizeLimit + 2) / 3 * 4);

    const std::string overLimit = write("bigger.bmp", std::string(LLMImageInliner::sizeLimit + 1, 'x'));
    EXPECT_EQ(inliner.inlineImageIfNeeded(overLimit), overLimit);
    EXPECT_TRUE(log.contains("[LLMClient] Local image too large bytes=20000001 path=" + overLimit));
}

TEST_F(LLMImageInlinerTest, WebImagesAreDownloadedWhenTheirBodyIsAnImage)
{
    const std::string png = pngImage(2, 2);
    server.reply("/image.png", png, "image/png");
    server.reply("/broken.png", png, "image/png", 404);
    server.reply("/page.png", "<html>error</html>", "text/html");
    // An empty field stands for none: the server would name a type of its own otherwise.
    server.reply("/untyped.png", png, "");
    server.reply("/untyped", png, "");

    // The 404 reply is inlined like the others, so the body and its type decide, not the status.
    // With no type in the reply, the extension in the URL supplies it.
    for (const auto* path : { "/image.png", "/broken.png", "/untyped.png" }) {
        const auto sent = decodedDataURI(inliner.inlineImageIfNeeded(server.url(path)));
        ASSERT_TRUE(sent) << path;
        EXPECT_EQ(sent->mimeType, "image/png");
        EXPECT_EQ(sent->bytes, png);
    }
    std::string capitalised = server.url("/image.png");
    capitalised.replace(0, 4, "HTTP");
    EXPECT_TRUE(decodedDataURI(inliner.inlineImageIfNeeded(capitalised)));
    // One request from the loop and one from the capitalised URL: the second use of an image
    // fetches it again.
    EXPECT_EQ(server.requestCount("/image.png"), 2u);

    // A type named by the server wins over the extension, so ".png" does not rescue an HTML page.
    // Without either a header or an extension the PNG body is not examined to find a type.
    EXPECT_EQ(inliner.inlineImageIfNeeded(server.url("/page.png")), server.url("/page.png"));
    EXPECT_TRUE(log.contains("[LLMClient] Non-image MIME type for image URL mime=text/html url="));
    EXPECT_EQ(inliner.inlineImageIfNeeded(server.url("/untyped")), server.url("/untyped"));
    EXPECT_TRUE(log.contains("[LLMClient] Could not determine MIME type url="));
}

TEST_F(LLMImageInlinerTest, AFailedDownloadKeepsTheTrimmedURLAndLogsNoSecretOfIt)
{
    server.reply("/page", "<html></html>", "text/html");
    std::string withSecrets = server.url("/page?token=s3cr3t-query");
    withSecrets.insert(7, "user:s3cr3t-password@");
    // The returned URL keeps its credentials and query, since the caller still has to use it; only
    // the log leaves them out.
    EXPECT_EQ(inliner.inlineImageIfNeeded("  " + withSecrets + " \n"), withSecrets);
    EXPECT_TRUE(log.contains("[LLMClient] Failed to inline image, using URL directly: "));

    // Nothing listens on the discard port of the loopback address.
    const std::string unreachable = "http://127.0.0.1:9/image.png?key=s3cr3t-key";
    EXPECT_EQ(inliner.inlineImageIfNeeded(" " + unreachable + "\n"), unreachable);
    EXPECT_TRUE(log.contains("[LLMClient] Image fetch failed url=http://127.0.0.1:9/image.png error="));
    // The user information and both queries share this marker, so one search covers the two
    // failures above.
    EXPECT_FALSE(log.contains("s3cr3t")) << log.joined();
}
