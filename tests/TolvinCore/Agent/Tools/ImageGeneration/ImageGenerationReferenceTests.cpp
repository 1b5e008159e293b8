// Reference images from every kind of source, their types, sizes and conversions, and the
// folders and names of generated files.
#include "ImageGenerationTestSupport.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "support/ImageBytes.hpp"
#include "support/LoopbackServer.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

namespace fs = std::filesystem;
using testing::geminiConfiguration;

// Runs reference image sources through inlineImageData: data URIs, board paths, file URLs and
// downloads from a local server. The fixture sets up a project folder, a second folder outside it
// and the server's replies, then passes each source either to inlined, for the type and bytes, or
// to failureOf, for the refusal. Most messages are compared in full, so a new wording has to be
// changed here too. The last two tests need no server and check output folders, working folders,
// type detection and extensions directly.
constexpr size_t limit = ImageGenerationTool::maximumImageBytes;
const std::string supportedSources = ". Use data URI, local file path (absolute or board-relative), file:// URL, or http(s) URL.";

// Members are built in declaration order, whatever the constructor lists. folder has to come
// before project, and project before the tool that takes it. The files are written in the
// constructor's body, when all of them exist.
class ImageReferenceTest : public ::testing::Test {
protected:
    ImageReferenceTest()
        : server([](httplib::Server& http) {
            // Closes each connection after one request, so no idle connection keeps a server
            // thread waiting.
            http.set_keep_alive_max_count(1);
            const auto serve = [&http](std::string path, std::string type, std::string body, int status = 200) {
                // Captured by value, because the handler runs long after serve has returned and
                // its parameters are gone.
                http.Get(path, [=](const httplib::Request&, httplib::Response& response) {
                    response.status = status;
                    response.set_content(body, type);
                });
            };
            serve("/a.png", "image/png; charset=binary", testing::pngImage());
            // PNG bytes under a .jpg name and a neutral type, so the answer shows whether the name
            // or the bytes decided. /blob has no extension, which leaves its bytes.
            serve("/photo.jpg", "application/octet-stream", testing::pngImage());
            serve("/blob", "application/octet-stream", testing::gifImage());
            serve("/page", "text/html", "<html><body>not an image</body></html>");
            serve("/missing.png", "image/png", "gone", 404);
            serve("/empty.png", "image/png", "");
            serve("/vector.svg", "image/svg+xml", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
            // One byte over the limit here and exactly the limit below. Neither is an image, so
            // the second gets past the size check and fails in decoding, which tells the two
            // checks apart.
            serve("/huge.png", "image/png", std::string(limit + 1, 'x'));
            serve("/exact.png", "image/png", std::string(limit, 'x'));
        })
    {
        FileSystem::createDirectories(project / "images");
        FileSystem::createDirectories(project / "resources/img");
        FileSystem::writeFileAtomically(project / "images/a.png", testing::pngImage());
        FileSystem::writeFileAtomically(project / "resources/img/a.png", testing::pngImage());
        FileSystem::writeFileAtomically(project / "anim.gif", testing::gifImage());
        FileSystem::writeFileAtomically(project / "empty.png", "");
        FileSystem::writeFileAtomically(project / "notes.txt", "just words, nothing else");
        FileSystem::writeFileAtomically(project / "picture.bmp", testing::bmpBytes(4, 4) + std::string(64, '\0'));
        FileSystem::writeFileAtomically(outside.path() / "secret.png", testing::pngImage());
        // The link lies inside the project and its target outside, so the path alone does not give
        // it away.
        fs::create_symlink(outside.path() / "secret.png", project / "leak.png");
    }

    // Returns "accepted" when nothing is thrown, so an unwanted success shows up as a readable
    // mismatch. Exceptions of other types pass through and fail the test.
    std::string failureOf(std::string_view source)
    {
        try {
            tool.inlineImageData(source, 30, project);
        } catch (const ImageGenerationFailure& failure) {
            EXPECT_EQ(failure.code(), "request_build_failed");
            return failure.message();
        }
        return "accepted";
    }

    InlineImageData inlined(std::string_view source) { return tool.inlineImageData(source, 30, project); }

    TemporaryDirectory folder;
    TemporaryDirectory outside;
    // Standardized so that the expected paths built from it have the same spelling as those in the
    // messages.
    fs::path project = FileSystem::standardized(folder.path() / "project");
    testing::LoopbackServer server;
    ImageGenerationTool tool { geminiConfiguration(), project, ImageGenerationTool::httpTransport(std::make_shared<HttpClient>(HttpClient::Options { .proxy = "" })) };
};

TEST_F(ImageReferenceTest, TakesDataURIsWithinTheirLimits)
{
    const std::string png = testing::pngImage();
    EXPECT_EQ(inlined("data:image/png;base64," + testing::base64(png)), (InlineImageData { "image/png", png }));
    // Scheme, type and base64 marker are matched in either letter case, the blanks around the
    // source are trimmed, and the type comes back in lower case.
    EXPECT_EQ(inlined("  DATA:IMAGE/PNG;BASE64," + testing::base64(png) + "\n").mimeType, "image/png");
    EXPECT_EQ(inlined("data:image/gif;base64," + testing::base64(testing::gifImage())).data, testing::gifImage());

    // One byte over the limit and the data URI is no usable source, named in the message by
    // a short prefix only. (Files and downloads of exactly the limit pass, below.)
    const std::string tooLarge = "data:image/png;base64," + testing::base64(std::string(limit + 1, 'x'));
    const std::string message = failureOf(tooLarge);
    // eHh4 is base64 for "xxx", the start of the payload. The whole URI is about 28 million
    // characters long, yet the message has to stay below 300.
    EXPECT_TRUE(message.starts_with("Unsupported reference image source: data:image/png;base64,eHh4")) << message.substr(0, 200);
    EXPECT_LT(message.size(), 300u);
    EXPECT_TRUE(message.ends_with(supportedSources));

    // A missing base64 marker, a type that is no image and a line break inside the payload each
    // make the URI no usable source. These are short enough to be quoted whole.
    for (std::string_view refused : { "data:image/png,iVBORw0KGgo=", "data:text/plain;base64,aGk=", "data:image/png;base64,iVBO\nRw0KGgo=" })
        EXPECT_EQ(failureOf(refused), "Unsupported reference image source: " + std::string(refused) + supportedSources) << refused;
}

TEST_F(ImageReferenceTest, RefusesVectorAndContainerFormatsUndecoded)
{
    // The message says "data URI" in place of the source, so the payload is not repeated.
    EXPECT_EQ(failureOf("data:image/svg+xml;base64," + testing::base64("<svg/>")),
        "Unsupported reference image MIME type: image/svg+xml for data URI. Convert to PNG/JPEG/WebP/GIF and retry.");
    // Even bytes another decoder would take are not decoded under these types.
    EXPECT_EQ(failureOf("data:image/heic;base64," + testing::base64(testing::pngImage())),
        "Unsupported reference image MIME type: image/heic for data URI. Convert to PNG/JPEG/WebP/GIF and retry.");
    EXPECT_EQ(failureOf("data:image/avif;base64," + testing::base64(testing::pngImage())),
        "Unsupported reference image MIME type: image/avif for data URI. Convert to PNG/JPEG/WebP/GIF and retry.");
    // The rule holds for downloads too, and here the message names the URL.
    EXPECT_EQ(failureOf(server.url("/vector.svg")),
        "Unsupported reference image MIME type: image/svg+xml for " + server.url("/vector.svg") + ". Convert to PNG/JPEG/WebP/GIF and retry.");
    // Other types are converted when their bytes decode, refused otherwise.
    EXPECT_EQ(inlined("data:image/x-custom;base64," + testing::base64(testing::gifImage())).mimeType, "image/png");
    // A relative source is named by its full path under the project.
    EXPECT_EQ(failureOf("picture.bmp"),
        "Unsupported reference image MIME type: image/bmp for " + (project / "picture.bmp").string() + ". Convert to PNG/JPEG/WebP/GIF and retry.");
}

TEST_F(ImageReferenceTest, ReadsBoardFilesByEveryPathForm)
{
    const std::string png = testing::pngImage();
    // Backslashes and doubled slashes count as one separator, and a leading ./ is dropped.
    // /resources/img/a.png looks absolute but is read from the project's own resources folder, as
    // is the tolvin-resource form.
    for (std::string_view source : { "images/a.png", "./images/a.png", "images\\a.png", "images//a.png", "tolvin-resource://resources/img/a.png",
             "/resources/img/a.png", "resources/img/a.png" })
        EXPECT_EQ(inlined(source), (InlineImageData { "image/png", png })) << source;
    EXPECT_EQ(inlined((project / "anim.gif").string()).mimeType, "image/gif");
    // A file URL is accepted like the plain path it stands for, as long as it lies in the project.
    EXPECT_EQ(inlined(Url::fromFilePath(project / "images/a.png").string()).data, png);

    EXPECT_EQ(failureOf("nope.png"), "Reference image file does not exist: " + (project / "nope.png").string());
    EXPECT_EQ(failureOf("/resources/none.png"), "Reference image file does not exist: " + (project / "resources/none.png").string());
    // A folder is answered like a file that does not exist.
    EXPECT_EQ(failureOf("images"), "Reference image file does not exist: " + (project / "images").string());
    EXPECT_EQ(failureOf("empty.png"), "Reference image is empty: " + (project / "empty.png").string());
    // Neither the name nor the content gives an image type, so the refusal comes before any
    // decoding.
    EXPECT_EQ(failureOf("notes.txt"), "Could not infer image mime type for reference image: " + (project / "notes.txt").string());
    // A hidden folder, a step upwards, a drive letter and an empty resource path are refused by
    // their form, before any file is looked up. a/../images/a.png is refused although it would
    // reduce to a file that exists.
    for (std::string_view refused : { ".tolvin/a.png", "a/../images/a.png", "C:/images/a.png", "tolvin-resource://" })
        EXPECT_EQ(failureOf(refused), "Unsupported reference image source: " + std::string(refused) + supportedSources) << refused;
}

TEST_F(ImageReferenceTest, ReadsNothingOutsideTheWorkingFolder)
{
    const auto secret = (outside.path() / "secret.png").string();
    EXPECT_EQ(failureOf(secret), "Reference image file is outside the working directory: " + secret);
    EXPECT_EQ(failureOf(Url::fromFilePath(secret).string()), "Reference image file is outside the working directory: " + secret);
    // The link is followed for the check, but the message names the path of the link and not its
    // target.
    EXPECT_EQ(failureOf("leak.png"), "Reference image file is outside the working directory: " + (project / "leak.png").string());
    // From the project's resources folder the three steps lead to the project, to its temporary
    // folder and to the parent of that, where the outside folder lies beside it. The resolved path
    // is what is checked and shown.
    EXPECT_EQ(failureOf("tolvin-resource://resources/../../../" + outside.path().filename().string() + "/secret.png"),
        "Reference image file is outside the working directory: " + secret);
}

TEST_F(ImageReferenceTest, MeasuresLocalFilesAtTheLimit)
{
    FileSystem::writeFileAtomically(project / "exact.png", std::string(limit, 'x'));
    FileSystem::writeFileAtomically(project / "over.png", std::string(limit + 1, 'x'));
    // Exactly the limit is allowed. The .png name gives the file a type, so it gets as far as the
    // decoder and fails there.
    EXPECT_EQ(failureOf("exact.png"), "Reference image data is corrupted or undecodable: " + (project / "exact.png").string());
    // The limit of 20971520 bytes is 20 * 1024 * 1024.
    EXPECT_EQ(failureOf("over.png"), "Reference image exceeds size limit (20971520 bytes): " + (project / "over.png").string());
}

TEST_F(ImageReferenceTest, DownloadsRemoteReferencesAndTypesThem)
{
    // The server adds a charset to the type, and the parameter must not show up in the result.
    EXPECT_EQ(inlined(server.url("/a.png")), (InlineImageData { "image/png", testing::pngImage() }));
    // With a neutral content type the extension in the URL comes before the bytes: this is
    // image/jpeg although the body is a PNG. Without an extension, as in the next check, the bytes
    // decide.
    EXPECT_EQ(inlined(server.url("/photo.jpg")).mimeType, "image/jpeg");
    EXPECT_EQ(inlined(server.url("/blob")).mimeType, "image/gif");
    EXPECT_EQ(failureOf(server.url("/page")), "Reference URL is not an image: " + server.url("/page"));
    // The status is checked first, so a 404 is a failed download even with an image type and a
    // body.
    EXPECT_EQ(failureOf(server.url("/missing.png")), "Reference image download failed (HTTP 404) for " + server.url("/missing.png") + ".");
    EXPECT_EQ(failureOf(server.url("/empty.png")), "Reference image download returned empty data for " + server.url("/empty.png") + ".");
    EXPECT_EQ(failureOf(server.url("/huge.png")), "Reference image exceeds size limit (20971520 bytes): " + server.url("/huge.png"));
    EXPECT_EQ(failureOf(server.url("/exact.png")), "Reference image data is corrupted or undecodable: " + server.url("/exact.png"));
    // Nothing is expected to listen on port 1, so the connection fails. The end of the message
    // depends on the network error, hence only its start is compared.
    EXPECT_TRUE(failureOf("http://127.0.0.1:1/a.png").starts_with("Failed downloading reference image http://127.0.0.1:1/a.png: "));
}

TEST_F(ImageReferenceTest, KeepsSecretsOfSourcesOutOfTheLog)
{
    // Declared outside the block because the sink writes to it by reference. The block ends the
    // sink and restores the variable before the lines are read.
    std::vector<std::string> lines;
    {
        const testing::ScopedEnvironmentVariable level("TOLVIN_LOG", "notice");
        const ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
        // The query carries the secret, so the URL has to be logged without that value.
        inlined(server.url("/a.png?signature=SECRETVALUE"));
        inlined("data:image/png;base64," + testing::base64(testing::pngImage(300, 300)));
    }
    std::string log;
    for (const auto& line : lines)
        log += line + "\n";
    // Proves that the download was logged at all. With an empty log the searches for the secret
    // and the payload would pass without showing anything.
    EXPECT_NE(log.find("[ImageGenerationTool] inlineRemoteImage start url="), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRETVALUE"), std::string::npos) << log;
    const std::string payload = testing::base64(testing::pngImage(300, 300));
    ASSERT_GT(payload.size(), 120u);
    // Only the first 80 characters are searched for, since a payload cut short in the log would
    // escape a search for the whole. The length check above keeps the image large enough for this.
    EXPECT_EQ(log.find(payload.substr(0, 80)), std::string::npos) << log;
    EXPECT_NE(log.find("inlineImageData resolved=data_uri"), std::string::npos) << log;
}

TEST(ImageGenerationFiles, ConfinesTheOutputFolderToTheWorkingFolder)
{
    const TemporaryDirectory folder;
    const TemporaryDirectory elsewhere;
    const fs::path project = FileSystem::standardized(folder.path() / "project");
    FileSystem::createDirectories(project / "real");
    // Both links lead out of the project, one at its top and one below a real folder, so each part
    // of a path has to be resolved.
    fs::create_directory_symlink(elsewhere.path(), project / "link");
    fs::create_directory_symlink(elsewhere.path(), project / "real/deeper");

    EXPECT_EQ(ImageGenerationTool::resolveOutputDirectory(std::nullopt, project), project / ".tolvin/artifacts/generated-images");
    // The folder need not exist yet. The dot and the trailing slash are removed from the result.
    EXPECT_EQ(ImageGenerationTool::resolveOutputDirectory("art/./x/", project), project / "art/x");
    // The working folder itself is allowed as the output folder.
    EXPECT_EQ(ImageGenerationTool::resolveOutputDirectory(project.string(), project), project);
    // The tilde is an ordinary folder name here and is not expanded to the home folder.
    EXPECT_EQ(ImageGenerationTool::resolveOutputDirectory("~/x", project), project / "~/x");
    // The "-other" folder begins with the project's text but is its neighbour, so paths have to be
    // compared part by part. In link/new/deeper the end does not exist yet, and the link in front
    // of it must still be followed.
    for (const std::string& outsideFolder : { std::string("../x"), elsewhere.path().string(), project.string() + "-other", std::string("link"),
             std::string("link/new/deeper"), std::string("real/deeper/x") }) {
        try {
            ImageGenerationTool::resolveOutputDirectory(outsideFolder, project);
            // Reached only when the call did not throw, which would otherwise go unnoticed.
            ADD_FAILURE() << outsideFolder;
        } catch (const AgentError& error) {
            EXPECT_EQ(error.message(), "generate_image output_dir must stay within the working directory.") << outsideFolder;
        }
    }
    EXPECT_TRUE(ImageGenerationTool::isWithin("/", "/anything/at/all"));
    EXPECT_FALSE(ImageGenerationTool::isWithin("/a/project", "/a/project-other"));
    EXPECT_EQ(ImageGenerationTool::relativize(project / ".tolvin/artifacts/generated-images/x.png", project), ".tolvin/artifacts/generated-images/x.png");
    // The folder itself has no relative form, just like a path outside it.
    EXPECT_FALSE(ImageGenerationTool::relativize(project, project));
    EXPECT_FALSE(ImageGenerationTool::relativize("/elsewhere/x.png", project));

    // A default folder that is not a folder falls back to the process's own.
    EXPECT_EQ(ImageGenerationTool(geminiConfiguration(), project / "missing").resolveWorkingDirectory(), FileSystem::standardized(fs::current_path()));
    EXPECT_EQ(ImageGenerationTool(geminiConfiguration(), project).resolveWorkingDirectory(), project);
}

TEST(ImageGenerationFiles, TypesBytesAndNamesExtensions)
{
    // The lengths are given because a plain C string would end at its first zero byte. The full
    // PNG signature is here, but 11 bytes in all give no type, while the TIFF sample below is
    // recognised with 12.
    EXPECT_FALSE(ImageGenerationTool::detectMimeType(std::string("\x89PNG\r\n\x1A\n\0\0\0", 11)));
    // RIFF is a shared container format, so the four letters after the size field decide: WEBP is
    // an image, AVI is not.
    EXPECT_EQ(ImageGenerationTool::detectMimeType(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), "image/webp");
    EXPECT_EQ(ImageGenerationTool::detectMimeType(std::string("RIFF\0\0\0\0AVI LIST", 16)), std::nullopt);
    EXPECT_EQ(ImageGenerationTool::detectMimeType(std::string("MM\0*\0\0\0\0\0\0\0\0", 12)), "image/tiff");
    EXPECT_EQ(ImageGenerationTool::mimeTypeFromURLPath("/a/B.JPEG"), "image/jpeg");
    EXPECT_EQ(ImageGenerationTool::mimeTypeFromURLPath("/a/b.heic"), "image/heic");
    // A name that only consists of a dot and letters has no extension, so no type follows from it.
    EXPECT_FALSE(ImageGenerationTool::mimeTypeFromURLPath("/a/.png"));
    EXPECT_EQ(ImageGenerationTool::fileExtension("IMAGE/JPEG"), "jpg");
    EXPECT_EQ(ImageGenerationTool::fileExtension("image/tiff"), "tiff");
    // A type without an extension of its own falls back to png.
    EXPECT_EQ(ImageGenerationTool::fileExtension("image/x-other"), "png");

    // Outputs: accepted types unchanged, others converted when they decode.
    const std::string png = testing::pngImage();
    EXPECT_EQ(ImageGenerationTool::normalizeGeneratedOutputImageData(png, "image/png"), (InlineImageData { "image/png", png }));
    // The declared type is not an accepted one, so the GIF is converted to PNG even though its
    // bytes would have passed as image/gif.
    EXPECT_EQ(ImageGenerationTool::normalizeGeneratedOutputImageData(testing::gifImage(), "image/x-gif")->mimeType, "image/png");
    // A good type does not save bytes that fail to decode, and in the next check good bytes do not
    // save a refused type.
    EXPECT_FALSE(ImageGenerationTool::normalizeGeneratedOutputImageData("garbage", "image/png"));
    EXPECT_FALSE(ImageGenerationTool::normalizeGeneratedOutputImageData(png, "image/heic"));
}

} // namespace
} // namespace tolvin
