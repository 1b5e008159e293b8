/*
 * Checks how a script's output files are found from path patterns and described as records. The
 * fixture builds a small folder tree before each test, and collectRelative() runs the collector on
 * it and keeps the relative paths in the order they were returned. The table of glob cases sorts
 * that result first, so the order of the folder walk does not matter there, while the tests on
 * duplicates and the maximum compare it as it comes. The type tables and the translation of globs
 * into regular expressions are tested through static functions and need no files.
 */
#include "Agent/Tools/PythonRuntime/PythonExecArtifactCollector.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tolvin {
namespace {

namespace fs = std::filesystem;

// A working folder with a few outputs of a script:
//   plot.png  plot1.png  data.tsv  README  PHOTO.JPG  notes.txt
//   out/plot.png  out/sub/plot.png  .cache/x.png  [raw].png  link.png -> plot.png  folder.png/
class ArtifactFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each file holds the same five bytes, which is the size DescribesEachFile expects. None
        // of them is a real picture, so the types reported for them can come from the name alone.
        for (const auto* name : { "plot.png", "plot1.png", "data.tsv", "README", "PHOTO.JPG", "notes.txt",
                 "out/plot.png", "out/sub/plot.png", ".cache/x.png", "[raw].png" }) {
            const auto path = root() / name;
            FileSystem::createDirectories(path.parent_path());
            FileSystem::writeFileAtomically(path, "12345");
        }
        // Link and folder both end in .png, so "*.png" fits their names. They must be left out for
        // what they are, not for how they are called.
        fs::create_symlink(root() / "plot.png", root() / "link.png");
        fs::create_directory(root() / "folder.png");
        // This file really exists, so when its absolute path gives no record, the reason is where
        // it lies and not that it is missing.
        FileSystem::writeFileAtomically(m_outside.path() / "secret.png", "x");
    }

    const fs::path& root() const { return m_folder.path(); }
    const fs::path& outside() const { return m_outside.path(); }

    // The default maximum is well above the number of files in the folder, so a result is cut
    // short only where a test passes a smaller one.
    std::vector<std::string> collectRelative(const std::vector<std::string>& patterns, int64_t maximum = 64) const
    {
        std::vector<std::string> paths;
        for (const auto& record : PythonExecArtifactCollector().collect(patterns, root(), maximum))
            paths.push_back(record.relativePath);
        return paths;
    }

    // Sorts by byte value, and the expected lists have to be written in that order: "." comes
    // before "[", which comes before small letters, and "plot.png" comes before "plot1.png"
    // because "." is lower than "1".
    static std::vector<std::string> sorted(std::vector<std::string> paths)
    {
        std::sort(paths.begin(), paths.end());
        return paths;
    }

private:
    TemporaryDirectory m_folder { "tolvin-artifacts" };
    TemporaryDirectory m_outside { "tolvin-outside" };
};

struct GlobCase {
    // Becomes part of the GoogleTest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> patterns;
    std::vector<std::string> expected; // relative paths, sorted
};

// Joins the folder with the table, so SetUp builds a fresh tree for each case.
class ArtifactGlobs : public ArtifactFolder, public ::testing::WithParamInterface<GlobCase> { };

TEST_P(ArtifactGlobs, FindTheFilesThePatternsName)
{
    EXPECT_EQ(sorted(collectRelative(GetParam().patterns)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArtifactGlobs,
    ::testing::Values(
        // The bare name matches at any depth, hidden folders included; links and folders never.
        GlobCase { "starMatchesFileNames", { "*.png" },
            { ".cache/x.png", "[raw].png", "out/plot.png", "out/sub/plot.png", "plot.png", "plot1.png" } },
        GlobCase { "starStaysInOneSegment", { "out/*.png" }, { "out/plot.png" } },
        GlobCase { "doubleStarCrossesSegments", { "out/**.png" }, { "out/plot.png", "out/sub/plot.png" } },
        GlobCase { "doubleStarSlashMatchesTopLevelThroughFullPath", { "**/plot1.png" }, { "plot1.png" } },
        GlobCase { "questionMarkIsOneCharacter", { "plot?.png" }, { "plot1.png" } },
        GlobCase { "matchingIsCaseSensitive", { "*.PNG" }, {} },
        GlobCase { "hiddenFilesByDoubleStar", { "**/*.png" },
            { ".cache/x.png", "[raw].png", "out/plot.png", "out/sub/plot.png", "plot.png", "plot1.png" } },
        GlobCase { "bracketIsLiteral", { "[raw]*" }, { "[raw].png" } },
        GlobCase { "backslashInWildcardIsASlash", { "out\\*.png" }, { "out/plot.png" } },
        GlobCase { "blankPatternsFindNothing", { "", "  \n" }, {} },
        GlobCase { "literalFolderMissingFileLinkOrOutside", { "out", "missing.png", "link.png", "../secret.png" }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArtifactFolder, LiteralsComeFirstAndNoFileTwice)
{
    // notes.txt is named by the wildcard and again literally, yet it is listed once. The result is
    // not sorted here, so the order counts too.
    EXPECT_EQ(collectRelative({ "*.txt", "notes.txt", "data.tsv" }), (std::vector<std::string> { "notes.txt", "data.tsv" }));
}

TEST_F(ArtifactFolder, StopsAtTheMaximumBeforeAnyWalk)
{
    // README alone reaches the maximum of 1, so neither the next literal nor the wildcard adds
    // anything.
    EXPECT_EQ(collectRelative({ "README", "notes.txt", "*.png" }, 1), (std::vector<std::string> { "README" }));
}

TEST_F(ArtifactFolder, AbsolutePathsOutsideTheFolderAreNeverReported)
{
    EXPECT_TRUE(collectRelative({ (outside() / "secret.png").string(), (root() / ".." / "secret.png").string() }).empty());
    // An absolute path is accepted if it ends up inside the folder once ".." is resolved:
    // out/../plot.png is reported as plot.png.
    EXPECT_EQ(collectRelative({ (root() / "out" / ".." / "plot.png").string() }), (std::vector<std::string> { "plot.png" }));
}

TEST_F(ArtifactFolder, DescribesEachFile)
{
    const auto records = PythonExecArtifactCollector().collect({ "out/plot.png" }, root(), 10);
    ASSERT_EQ(records.size(), 1u);
    // `path` is absolute and `relativePath` starts at the working folder. The size is that of the
    // "12345" written by SetUp.
    EXPECT_EQ(records[0], (PythonExecArtifactRecord { .path = (root() / "out" / "plot.png").string(), .relativePath = "out/plot.png",
                              .sizeBytes = 5, .mimeType = "image/png", .kind = "image" }));
}

// One extension, without its dot and in lower case, with the two answers expected for it.
struct TypeCase {
    const char* extension;
    const char* mimeType;
    const char* kind;
};

TEST(PythonExecArtifactCollector, MimeTypesAndKindsByExtension)
{
    // MIME type and kind are decided separately, so one can be known without the other: m4v is a
    // video and tsv is text, though both have the general type application/octet-stream. The empty
    // extension and an unknown one such as bin give that type and the kind "data". An extension
    // added to one of the two functions needs its row checked for both.
    const TypeCase cases[] = {
        { "png", "image/png", "image" }, { "jpg", "image/jpeg", "image" }, { "jpeg", "image/jpeg", "image" },
        { "gif", "image/gif", "image" }, { "webp", "image/webp", "image" }, { "bmp", "image/bmp", "image" },
        { "svg", "image/svg+xml", "image" }, { "tif", "image/tiff", "image" }, { "tiff", "image/tiff", "image" },
        { "mp4", "video/mp4", "video" }, { "mov", "video/quicktime", "video" }, { "mkv", "video/x-matroska", "video" },
        { "m4v", "application/octet-stream", "video" }, { "webm", "application/octet-stream", "video" },
        { "wav", "audio/wav", "audio" }, { "mp3", "audio/mpeg", "audio" }, { "flac", "audio/flac", "audio" },
        { "aac", "application/octet-stream", "audio" }, { "m4a", "application/octet-stream", "audio" },
        { "ogg", "application/octet-stream", "audio" }, { "json", "application/json", "text" },
        { "csv", "text/csv", "text" }, { "txt", "text/plain", "text" }, { "md", "text/markdown", "text" },
        { "tsv", "application/octet-stream", "text" }, { "html", "application/octet-stream", "text" },
        { "xml", "application/octet-stream", "text" }, { "yaml", "application/octet-stream", "text" },
        { "yml", "application/octet-stream", "text" }, { "", "application/octet-stream", "data" },
        { "bin", "application/octet-stream", "data" },
    };
    for (const auto& [extension, mimeType, kind] : cases) {
        EXPECT_EQ(PythonExecArtifactCollector::inferMimeType(extension), mimeType) << extension;
        EXPECT_EQ(PythonExecArtifactCollector::inferKind(extension), kind) << extension;
    }
}

TEST_F(ArtifactFolder, ExtensionsAreLowerCasedAndMissingOnesAreData)
{
    // Three literal names come back in the order given, which the indexes below rely on. "JPG" is
    // lowered to "jpg" before the lookup, and README has no extension, so it is treated like the
    // empty one in the table above.
    const auto records = PythonExecArtifactCollector().collect({ "PHOTO.JPG", "README", "data.tsv" }, root(), 10);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].mimeType, "image/jpeg");
    EXPECT_EQ(records[1].kind, "data");
    EXPECT_EQ(records[1].mimeType, "application/octet-stream");
    EXPECT_EQ(records[2].kind, "text");
    EXPECT_EQ(records[2].mimeType, "application/octet-stream");
}

TEST(PythonExecArtifactCollector, GlobsBecomeAnchoredExpressions)
{
    // Piece by piece: "**" becomes ".*", the slash stays, "*" becomes "[^/]*", which cannot cross
    // a slash, the dot is escaped and "?" becomes ".". The anchors make the expression cover the
    // whole text and not just a part of it.
    EXPECT_EQ(PythonExecArtifactCollector::globToRegex("**/a*.p?g"), "^.*/a[^/]*\\.p.g$");
    // Characters with a meaning in regular expressions are escaped, so they stand for themselves
    // in a file name. The "$" and "^" of the pattern come out escaped, while the outer pair are
    // the anchors.
    EXPECT_EQ(PythonExecArtifactCollector::globToRegex("(x)+{y}|$^"), "^\\(x\\)\\+\\{y\\}\\|\\$\\^$");
}

} // namespace
} // namespace tolvin
