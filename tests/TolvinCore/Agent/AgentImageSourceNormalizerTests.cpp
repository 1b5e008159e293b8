/*
 * Checks how an image source given as text is turned into a value and a kind: web URL, data URI,
 * file in the project, file elsewhere, or unresolved. The fixture builds a real folder tree with
 * symbolic links, because the answer depends on which files exist and where links lead. A relative
 * or tolvin-resource source must name a file that really lies inside the project; otherwise the
 * text comes back unchanged and marked unresolved. The table runs through both resolve() and
 * normalize(), which have to agree on the value, and a blank source gives no result at all.
 */
#include "Agent/AgentImageSourceNormalizer.hpp"
#include "Platform/FileSystem.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tolvin;
namespace fs = std::filesystem;
using Kind = AgentImageSource::Kind;

namespace {

// A project folder <root>/board with resources/images/a.png, and a folder beside it that
// holds files the project must not reach.
class AgentImageSourceNormalizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(project / "resources" / "images");
        fs::create_directories(outside);
        // The content does not matter, only that the files exist. other.png and secret.png are
        // there so that refusing them proves a rule about location and not merely a missing file.
        for (const auto& file : { project / "resources/images/a.png", project / "resources/images/my photo.png", project / "other.png",
                 project / "photo.png", outside / "secret.png" })
            FileSystem::writeFileAtomically(file, "png");
        // One link leads to a single file outside and the next to a whole folder, so the check has
        // to follow links in the last component and in the middle of a path.
        fs::create_symlink(outside / "secret.png", project / "resources/images/link.png");
        fs::create_symlink(outside, project / "escape");
    }

    std::optional<AgentImageSource> resolve(std::string_view source, bool withProject = true) const
    {
        return AgentImageSourceNormalizer::resolve(source, withProject ? std::optional(project) : std::nullopt);
    }

    // Must stay first: the two paths below are initialised from it in declaration order.
    TemporaryDirectory root;
    const fs::path project = root.path() / "board";
    // "board2" begins with "board", so a check that only compared the paths as string prefixes
    // would take this folder for part of the project.
    const fs::path outside = root.path() / "board2";
};

TEST_F(AgentImageSourceNormalizerTest, ResolvesEachKindOfSource)
{
    // Fixes what "~" expands to: "~/Pictures/a.png" must become "/home/tester/Pictures/a.png".
    const tolvin::testing::ScopedEnvironmentVariable home("HOME", "/home/tester");
    const auto inProject = [&](std::string_view relative) { return (project / relative).string(); };
    struct Case {
        std::string source;
        std::string expected;
        Kind kind;
    };
    // Surrounding white space is trimmed, while the case of URLs is kept. Absolute paths are
    // tidied, so "/data/x/../a.png" gives "/data/a.png", though that file need not exist. Project
    // sources are tried with percent escapes decoded and backslashes read as slashes:
    // "resources%2Fimages%2Fa.png" finds a.png. An escape that decodes to a null character, as in
    // "a.png%00.txt", is refused, and so is "resources/../other.png", although that file exists.
    const std::vector<Case> cases {
        { " https://example.com/a.png \n", "https://example.com/a.png", Kind::webURL },
        { "HTTPS://Example.com/A.png", "HTTPS://Example.com/A.png", Kind::webURL },
        { "DATA:image/png;base64,AAAA", "DATA:image/png;base64,AAAA", Kind::dataURI },
        { "/data/x/../a.png", "/data/a.png", Kind::externalFile },
        { "~/Pictures/a.png", "/home/tester/Pictures/a.png", Kind::externalFile },
        { "file:///data/./a.png", "/data/a.png", Kind::externalFile },
        { "file://server/share/a.png", "file://server/share/a.png", Kind::unresolved },
        { "ftp://example.com/a.png", "ftp://example.com/a.png", Kind::unresolved },
        { "tolvin-resource://resources/images/a.png", inProject("resources/images/a.png"), Kind::projectFile },
        { "tolvin-resource:///resources/images/a.png", inProject("resources/images/a.png"), Kind::projectFile },
        { "tolvin-resource://Resources/images/my%20photo.png", inProject("resources/images/my photo.png"), Kind::projectFile },
        { "tolvin-resource://resources/images/my photo.png", inProject("resources/images/my photo.png"), Kind::projectFile },
        { "tolvin-resource://resources/images/missing.png", "tolvin-resource://resources/images/missing.png", Kind::unresolved },
        { "tolvin-resource://resources/../other.png", "tolvin-resource://resources/../other.png", Kind::unresolved },
        { "tolvin-resource://cards/images/a.png", "tolvin-resource://cards/images/a.png", Kind::unresolved },
        { "resources/images/a.png", inProject("resources/images/a.png"), Kind::projectFile },
        { "./resources/images/a.png", inProject("resources/images/a.png"), Kind::projectFile },
        { "resources%2Fimages%2Fa.png", inProject("resources/images/a.png"), Kind::projectFile },
        { "resources\\images\\a.png", inProject("resources/images/a.png"), Kind::projectFile },
        { "photo.png", inProject("photo.png"), Kind::projectFile },
        { "resources//images/a.png", "resources//images/a.png", Kind::unresolved },
        { "resources/images/", "resources/images/", Kind::unresolved },
        { "../board2/secret.png", "../board2/secret.png", Kind::unresolved },
        { "resources/c:a.png", "resources/c:a.png", Kind::unresolved },
        { "resources/images/a.png%00.txt", "resources/images/a.png%00.txt", Kind::unresolved },
        // Symbolic links inside the project that lead out of it resolve to nothing.
        { "resources/images/link.png", "resources/images/link.png", Kind::unresolved },
        { "tolvin-resource://resources/images/link.png", "tolvin-resource://resources/images/link.png", Kind::unresolved },
        { "escape/secret.png", "escape/secret.png", Kind::unresolved },
        // Absolute paths come back whatever they name, marked by where they lead.
        { inProject("resources/images/a.png"), inProject("resources/images/a.png"), Kind::projectFile },
        { inProject("escape/secret.png"), inProject("escape/secret.png"), Kind::externalFile },
        { (outside / "secret.png").string(), (outside / "secret.png").string(), Kind::externalFile },
    };
    for (const auto& example : cases) {
        const auto resolved = resolve(example.source);
        // Even an unresolved source gives a result here, and the lines below dereference it.
        ASSERT_TRUE(resolved) << example.source;
        EXPECT_EQ(resolved->value, example.expected) << example.source;
        EXPECT_EQ(resolved->kind, example.kind) << example.source;
        // normalize() returns only the value, so its caller cannot tell an unresolved source from
        // a resolved one except by the text.
        EXPECT_EQ(AgentImageSourceNormalizer::normalize(example.source, project), example.expected);
    }
}

TEST_F(AgentImageSourceNormalizerTest, ProjectSourcesNeedAProject)
{
    // With no project to search, both forms come back as they were given.
    for (const auto* source : { "tolvin-resource://resources/images/a.png", "resources/images/a.png" }) {
        const auto resolved = resolve(source, false);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(*resolved, (AgentImageSource { source, Kind::unresolved }));
    }
    // An absolute path needs no project; without one it counts as external.
    EXPECT_EQ(resolve("/data/a.png", false)->kind, Kind::externalFile);
}

TEST_F(AgentImageSourceNormalizerTest, ResourcesFolderLinkedOutsideResolvesToNothing)
{
    const auto linked = root.path() / "linked";
    fs::create_directories(linked);
    // Here the resources folder itself is the link. secret.png can be reached through it, so only
    // a check of the real location can refuse the source.
    fs::create_symlink(outside, linked / "resources");
    const auto resolved = AgentImageSourceNormalizer::resolve("tolvin-resource://resources/secret.png", linked);
    EXPECT_EQ(resolved->kind, Kind::unresolved);
}

TEST(AgentImageSourceNormalizer, EmptySourceGivesNothing)
{
    // Blank text gives nullopt, not an unresolved source. White space alone is trimmed to blank
    // first, and naming a project makes no difference.
    EXPECT_EQ(AgentImageSourceNormalizer::normalize("", std::nullopt), std::nullopt);
    EXPECT_EQ(AgentImageSourceNormalizer::normalize(" \n\t ", fs::path("/p")), std::nullopt);
}

} // namespace
