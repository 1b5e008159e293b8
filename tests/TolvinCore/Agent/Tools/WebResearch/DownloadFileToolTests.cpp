// `download_file` against a loopback server and local files: what it writes and where,
// the limits it enforces while the body streams, and what it refuses.
#include "WebResearchTestSupport.hpp"

#include "Agent/Tools/WebResearch/DownloadFileTool.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "support/DownloadSite.hpp"
#include "support/GoldenFile.hpp"

#include <sys/stat.h>

namespace tolvin::testing {
namespace {

namespace fs = std::filesystem;

// These tests run a DownloadFileTool against a loopback site and a temporary folder, then compare
// both the returned object and the files left on disk. Bad arguments surface as a message read
// through invalidPlanMessage, while an existing output, an HTTP error, an unsupported scheme or an
// oversized body comes back as a result with an error_code. The fixture's download supplies this
// limit as max_bytes unless a test sets its own, so size tests need just over 1024 bytes. Request
// counts on the server show whether a check ran before the network was touched.
constexpr int64_t limit = DownloadSite::limit;

// Members are initialised in declaration order and each depends on an earlier one: project is
// derived from folder, and tool takes project. Reordering them would build the tool from a path
// that is not yet constructed. GoogleTest makes a fresh fixture for each test, so request counts
// and files do not carry over.
class DownloadFileToolTest : public ::testing::Test {
protected:
    DownloadSite server;
    TemporaryDirectory folder;
    // One level below the temporary folder, so tests can place sources and forbidden targets
    // beside the project and still have them in the temporary folder.
    fs::path project = folder.path() / "project";
    // Constructed before SetUp runs, so the tool receives the project path before SetUp creates
    // that directory.
    DownloadFileTool tool { project, session() };

    void SetUp() override { FileSystem::createDirectories(project); }

    AnyCodableValue download(JsonObject input)
    {
        // Fills in the limit only when the caller gave none, which lets the range tests send 0 or
        // 524288001 unchanged.
        if (!input.contains("max_bytes"))
            input.set("max_bytes", limit);
        return tool.run(input, AgentToolContext::forIsolatedCall(), {});
    }
    std::string refusal(JsonObject input)
    {
        // The result of download is dropped because the message is what counts here. Capturing by
        // reference works since the callable is used before this function returns.
        return invalidPlanMessage([&] { download(std::move(input)); });
    }

private:
    // Static, so it can run inside the initializer of tool without reading a fixture that is still
    // being built.
    static std::shared_ptr<const HttpClient> session()
    {
        HttpClient::Options options;
        options.proxy = "";
        return std::make_shared<const HttpClient>(options);
    }
};

TEST_F(DownloadFileToolTest, SavesTheBodyUnderTheArtifactFolderWithItsType)
{
    // The name goes through two steps: %20 in the URL decodes to a space, and sanitizing turns
    // that space into an underscore, giving report_2025.pdf.
    const auto result = download({ { "url", server.url("/files/report%202025.pdf") } });
    const fs::path saved = project / ".tolvin/artifacts/downloads/report_2025.pdf";
    // Comparing the whole object also catches extra or dropped keys. The type is text/html despite
    // the .pdf name, so what the response declares wins over the extension.
    EXPECT_EQ(result, AnyCodableValue(JsonObject {
                          { "status", "ok" },
                          { "url", server.url("/files/report%202025.pdf") },
                          { "path", saved.string() },
                          { "relative_path", ".tolvin/artifacts/downloads/report_2025.pdf" },
                          { "filename", "report_2025.pdf" },
                          { "size_bytes", 20 },
                          { "mime_type", "text/html" },
                          { "http_status", 200 },
                      }));
    EXPECT_EQ(FileSystem::readFile(saved), "%PDF TolvinAgent/1.0");

    // A second download meets the file: refused before any request unless replacing.
    const int before = server.requests();
    const auto exists = download({ { "url", server.url("/files/report%202025.pdf") } });
    EXPECT_EQ(*exists["error_code"], AnyCodableValue("output_exists"));
    EXPECT_EQ(*exists["message"], AnyCodableValue("Output file already exists. Set overwrite=true to replace it."));
    // An unchanged count proves that the existing file was noticed before the network was used.
    EXPECT_EQ(server.requests(), before);
    // An absolute output_path is accepted as long as it lies inside the project.
    const auto replaced = download({ { "url", server.url("/plain") }, { "output_path", saved.string() }, { "overwrite", true } });
    // The type follows the .pdf of the output name, as the URL path /plain has no extension to
    // supply one.
    EXPECT_EQ(*replaced["mime_type"], AnyCodableValue("application/pdf"));
    EXPECT_EQ(FileSystem::readFile(saved), "plain");

    // Covers three steps at once: surrounding spaces are trimmed, a relative path starts at the
    // project, and sub/.. collapses even though the test never creates sub.
    const auto nested = download({ { "url", server.url("/plain") }, { "output_path", " sub/../x.pdf " } });
    EXPECT_EQ(*nested["relative_path"], AnyCodableValue("x.pdf"));
    EXPECT_EQ(filesUnder(project), (std::vector<std::string> { ".tolvin/artifacts/downloads/report_2025.pdf", "x.pdf" }));
}

TEST_F(DownloadFileToolTest, FailedTransfersWriteNothing)
{
    // An HTTP error is a normal result, not a thrown refusal, so the caller can read the status
    // from it.
    const auto notFound = download({ { "url", server.url("/missing") }, { "output_path", "a.bin" } });
    EXPECT_EQ(notFound, AnyCodableValue(JsonObject {
                            { "status", "error" },
                            { "error_code", "download_http_error" },
                            { "message", "Download failed with HTTP status 404." },
                            { "url", server.url("/missing") },
                            { "http_status", 404 },
                        }));

    // The limit is inclusive: 1024 bytes pass, and the next case shows that 1025 do not.
    EXPECT_EQ(*download({ { "url", server.url("/exact") }, { "output_path", "exact.bin" } })["size_bytes"], AnyCodableValue(limit));
    const auto over = download({ { "url", server.url("/over") }, { "output_path", "over.bin" } });
    EXPECT_EQ(*over["error_code"], AnyCodableValue("file_too_large"));
    EXPECT_EQ(*over["message"], AnyCodableValue("Downloaded file size 1025 bytes exceeds max_bytes 1024."));
    EXPECT_EQ(*over["http_status"], AnyCodableValue(200));

    // How much has arrived when the transfer stops is not fixed, so the test matches the end of
    // the message and leaves the byte count open.
    const auto endless = download({ { "url", server.url("/endless") }, { "output_path", "endless.bin" } });
    EXPECT_EQ(*endless["error_code"], AnyCodableValue("file_too_large"));
    EXPECT_TRUE((*endless["message"]).stringValue()->ends_with(" bytes exceeds max_bytes 1024."));

    const auto toFile = download({ { "url", server.url("/to-file") }, { "output_path", "passwd" } });
    EXPECT_EQ(*toFile["error_code"], AnyCodableValue("download_failed"));
    // The text after the prefix is left open, and the whole result is printed if the prefix does
    // not match.
    EXPECT_TRUE((*toFile["message"]).stringValue()->starts_with("Download failed: ")) << *toFile.jsonString();

    const auto scheme = download({ { "url", "ftp://example.com/a.bin" } });
    EXPECT_EQ(*scheme["message"], AnyCodableValue("download_file supports only http(s) and file URLs."));
    // A bare path has no scheme and is not quietly taken as a local file; it gets the same kind of
    // error result as other unsupported addresses.
    EXPECT_EQ(*download({ { "url", (project / "plain.txt").string() } })["error_code"], AnyCodableValue("unsupported_scheme"));

    // One check at the end covers all the failures above: no partial file may remain, and
    // exact.bin is the single success.
    EXPECT_EQ(filesUnder(project), std::vector<std::string> { "exact.bin" });
}

TEST_F(DownloadFileToolTest, RefusesDestinationsOutsideTheProjectOrOnAFolder)
{
    const fs::path outside = folder.path() / "outside";
    FileSystem::createDirectories(outside);
    // The link's own path lies inside the project while its target does not, so a comparison of
    // path text alone would let link/x.pdf through.
    fs::create_directory_symlink(outside, project / "link");
    FileSystem::createDirectories(project / "sub");
    const std::string url = server.url("/plain");
    const std::string leaves = "download_file output_path must stay within the working directory.";
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", "../x.pdf" } }), leaves);
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", (outside / "x.pdf").string() } }), leaves);
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", "link/x.pdf" } }), leaves);
    // The folder deeper does not exist, so the check has to follow the link even when the rest of
    // the path cannot be resolved on disk.
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", "link/deeper/x.pdf" } }), leaves);
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", " " } }), "download_file output_path cannot be empty.");
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", "." } }),
        "download_file output_path must name a file inside the working directory, not the directory itself.");
    // A trailing slash and "." both come down to the project folder itself, which is refused with
    // its own message.
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", project.string() + "/" } }),
        "download_file output_path must name a file inside the working directory, not the directory itself.");
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", "sub" } }), "download_file output_path names an existing folder; give a file path instead.");
    // Setting overwrite allows replacing a file, never a folder.
    EXPECT_EQ(refusal({ { "url", url }, { "output_path", "sub" }, { "overwrite", true } }),
        "download_file output_path names an existing folder; give a file path instead.");
    // All the refusals so far came before any request was sent.
    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(fs::is_directory(project / "sub"));
    // Also shows that no parent folders, such as deeper, were created through the link before the
    // refusal.
    EXPECT_TRUE(fs::is_empty(outside));

    // Both ranges exclude zero and include their upper end. The value 300.5 shows that fractional
    // seconds are compared as given, not rounded down to 300, and 524288001 is one byte past the
    // cap.
    const struct {
        JsonObject input;
        const char* message;
    } invalid[] = {
        { { { "url", " " } }, "download_file requires a valid url." },
        { { { "url", "http://bad host/" } }, "download_file requires a valid url." },
        { { { "url", url }, { "timeout_seconds", 0 } }, "download_file timeout_seconds must be in (0, 300]." },
        { { { "url", url }, { "timeout_seconds", 300.5 } }, "download_file timeout_seconds must be in (0, 300]." },
        { { { "url", url }, { "max_bytes", 0 } }, "download_file max_bytes must be in (0, 524288000]." },
        { { { "url", url }, { "max_bytes", 524288001 } }, "download_file max_bytes must be in (0, 524288000]." },
    };
    for (const auto& testCase : invalid)
        EXPECT_EQ(refusal(testCase.input), testCase.message);
    // The counterpart to the table: both upper bounds, 300 and 524288000, are accepted exactly.
    EXPECT_EQ(*download({ { "url", url }, { "output_path", "ok.bin" }, { "timeout_seconds", 300 }, { "max_bytes", 524288000 } })["status"], AnyCodableValue("ok"));
}

TEST_F(DownloadFileToolTest, CopiesRegularLocalFilesWithinTheLimit)
{
    const fs::path source = folder.path() / "Clip.MOV";
    // The source sits outside the project on purpose: the confinement rule applies to the
    // destination, not to a file that is read.
    FileSystem::writeFileAtomically(source, "movie");
    const std::string sourceURL = Url::fromFilePath(source).string();
    const auto copied = download({ { "url", sourceURL }, { "output_path", "clip.MOV" } });
    EXPECT_EQ(*copied["size_bytes"], AnyCodableValue(5));
    // The extension is matched without regard to case, as .MOV gives video/quicktime.
    EXPECT_EQ(*copied["mime_type"], AnyCodableValue("video/quicktime"));
    // Indexing a result yields a pointer that is null for an absent key. A local copy has no HTTP
    // exchange, so the key is left out.
    EXPECT_EQ(copied["http_status"], nullptr);
    EXPECT_EQ(FileSystem::readFile(project / "clip.MOV"), "movie");

    // Onto itself: nothing to copy, whatever "overwrite" says.
    const std::string inProject = Url::fromFilePath(project / "clip.MOV").string();
    // The same-file check must come before the existing-output check, or this call would end in
    // output_exists.
    EXPECT_EQ(*download({ { "url", inProject }, { "output_path", "clip.MOV" } })["status"], AnyCodableValue("ok"));

    EXPECT_EQ(*download({ { "url", sourceURL }, { "output_path", "clip.MOV" } })["error_code"], AnyCodableValue("output_exists"));
    const auto missing = download({ { "url", Url::fromFilePath(folder.path() / "none.bin").string() } });
    EXPECT_EQ(*missing["message"], AnyCodableValue("Source file does not exist: " + (folder.path() / "none.bin").string()));
    // A folder as source gets the same code as a path that does not exist.
    EXPECT_EQ(*download({ { "url", Url::fromFilePath(folder.path()).string() } })["error_code"], AnyCodableValue("source_not_found"));

    // One byte over the limit, 1024 + 1 = 1025, which the message must report.
    FileSystem::writeFileAtomically(folder.path() / "big.bin", std::string(limit + 1, 'b'));
    const auto big = download({ { "url", Url::fromFilePath(folder.path() / "big.bin").string() } });
    EXPECT_EQ(*big["message"], AnyCodableValue("Source file size 1025 bytes exceeds max_bytes 1024."));

    // A pipe is no file: refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(*download({ { "url", Url::fromFilePath(folder.path() / "pipe").string() }, { "output_path", "pipe.bin" } })["error_code"],
        AnyCodableValue("copy_failed"));
    // None of the refused copies left a file behind, neither under a given name nor in the default
    // artifact folder.
    EXPECT_EQ(filesUnder(project), std::vector<std::string> { "clip.MOV" });
}

TEST(DownloadFileTool, NamesAndTypes)
{
    EXPECT_EQ(DownloadFileTool::sanitizedFilename(" report 2025.pdf "), "report_2025.pdf");
    // Replacement works per character, not per byte: the accented letter takes two bytes in UTF-8
    // but becomes a single underscore.
    EXPECT_EQ(DownloadFileTool::sanitizedFilename("r\xC3\xA9sum\xC3\xA9.txt"), "r_sum_.txt");
    // None of these inputs leaves a usable file name, so a name is generated.
    for (const char* generated : { "", "/", ".", ".." }) {
        const std::string name = DownloadFileTool::sanitizedFilename(generated);
        // The length adds up as 9 for the prefix, 36 for the generated middle and 4 for the
        // suffix, 49 in total. The middle part varies, so it is not compared.
        EXPECT_TRUE(name.starts_with("download-") && name.ends_with(".bin") && name.size() == 9 + 36 + 4) << name;
    }
    // The header wins when it holds a type: it is cut at semicolons, lowercased, and empty pieces
    // are skipped, so "; image/gif" still yields image/gif. With nothing usable, as in " ;", the
    // extension decides, and unknown or absent extensions fall back to application/octet-stream.
    const struct {
        const char* path;
        std::optional<std::string> header;
        const char* expected;
    } types[] = {
        { "a.bin", "Text/HTML; charset=UTF-8", "text/html" },
        { "a.png", "; image/gif", "image/gif" },
        { "a.png", " ;", "image/png" },
        { "a.JPEG", std::nullopt, "image/jpeg" },
        { "a.md", std::nullopt, "text/plain" },
        { "a.svg", std::nullopt, "image/svg+xml" },
        { "a.tar.gz", std::nullopt, "application/octet-stream" },
        { "README", std::nullopt, "application/octet-stream" },
    };
    for (const auto& type : types)
        EXPECT_EQ(DownloadFileTool::inferMimeType(type.path, type.header), type.expected) << type.path;
}

TEST(DownloadFileTool, SpecMatchesItsGoldenFile)
{
    // The spec can be read from a tool built without a project folder.
    expectMatchesGolden(*DownloadFileTool(std::nullopt).spec().toJSON().jsonString(), "Agent/WebResearch/download_file.spec.json");
}

} // namespace
} // namespace tolvin::testing
