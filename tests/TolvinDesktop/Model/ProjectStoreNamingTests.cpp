// The naming rules of a project's card files: usable paths, which cards get files, new
// names, legacy link names, placeholders and titles read from names.
#include "CardSamples.hpp"
#include "Model/Models/ProjectFileNames.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using Names = ProjectFileNames;

ProjectNode nodeTitled(std::string title)
{
    return { .id = testing::fixedId(1), .title = std::move(title) };
}

TEST(ProjectStoreNaming, ValidRelativePaths)
{
    // An empty result means the path is refused. Outer whitespace is trimmed and inner spaces
    // stay; a backslash is an ordinary character, not a separator. Empty, “.” and “..” parts are
    // refused. The zero byte needs the length 3, or the string would end after “a”.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases {
        { "  Notes/Plan one.md \n", "Notes/Plan one.md" },
        { "a\\b.md", "a\\b.md" },
        { "/abs.md", std::nullopt },
        { "a//b.md", std::nullopt },
        { "a/./b.md", std::nullopt },
        { "a/../b.md", std::nullopt },
        { "../outside.md", std::nullopt },
        { "a/", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { std::string("a\0b", 3), std::nullopt },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Names::validRelativePath(path), expected) << path;
}

TEST(ProjectStoreNaming, DefaultTitlesFromNames)
{
    EXPECT_EQ(Names::defaultFilesystemEntryTitle("Research/Paper notes.md", CardKind::richText), "Paper notes");
    EXPECT_EQ(Names::defaultFilesystemEntryTitle("Research", CardKind::folder), "Research");
    // An HTML card is a folder on disk, so “.v2” is part of its name and not an extension to drop.
    EXPECT_EQ(Names::defaultFilesystemEntryTitle("Site.v2", CardKind::html), "Site.v2");
    // Both parts of “.link.json” go, in upper or lower case; dropping one extension would leave
    // “clip.link”.
    EXPECT_EQ(Names::defaultFilesystemEntryTitle("clip.link.json", CardKind::link), "clip");
    EXPECT_EQ(Names::defaultFilesystemEntryTitle("Shop.LINK.JSON", CardKind::link), "Shop");
    EXPECT_EQ(Names::defaultFilesystemEntryTitle(std::nullopt, CardKind::table), "table");
    EXPECT_EQ(Names::defaultFilesystemEntryTitle(std::string(), CardKind::folder), "Folder");
    EXPECT_EQ(Names::filesystemDisplayTitle("/p/Board", true), "Board");
    EXPECT_EQ(Names::filesystemDisplayTitle("/p/clip.Link.Json", false), "clip");
    EXPECT_EQ(Names::filesystemDisplayTitle("/p/a.b.csv", false), "a.b");
    EXPECT_TRUE(Names::isFilesystemLinkDocumentPath("X.LINK.JSON"));
    EXPECT_FALSE(Names::isFilesystemLinkDocumentPath("x.link.json.bak"));
}

TEST(ProjectStoreNaming, OnlyABindingOfTheSameKindMakesAFile)
{
    const CardPayload richText = RichTextCardContent {};
    const FilesystemCardBinding asRichText("a.md", CardKind::richText, FilesystemCardFileOwnership::userFile);
    const FilesystemCardBinding asLink("a.md", CardKind::link, FilesystemCardFileOwnership::userFile);
    FilesystemCardBinding unknownKind("a.md", CardKind::link, FilesystemCardFileOwnership::userFile);
    // An unknown kind name makes kind() answer link, so this binding fits the link card below and
    // not the rich text card.
    unknownKind.kindRawValue = "mystery";
    EXPECT_EQ(Names::filesystemBackedKind(richText, &asRichText), CardKind::richText);
    EXPECT_EQ(Names::filesystemBackedKind(richText, nullptr), std::nullopt);
    EXPECT_EQ(Names::filesystemBackedKind(richText, &asLink), std::nullopt);
    EXPECT_EQ(Names::filesystemBackedKind(LinkCardContent {}, &unknownKind), CardKind::link);
    EXPECT_EQ(Names::filesystemBackedKind(richText, &unknownKind), std::nullopt);
    // Kinds that match are not enough: a chat card has no file even with a chat binding.
    const FilesystemCardBinding asChat("c", CardKind::chat, FilesystemCardFileOwnership::userFile);
    EXPECT_EQ(Names::filesystemBackedKind(ChatCardContent {}, &asChat), std::nullopt);
}

TEST(ProjectStoreNaming, LegacyLinkPathsMigrateAndClaimsAreFirstComeFirstServed)
{
    EXPECT_EQ(Names::migratedFilesystemRelativePath(" Shop.LINK.JSON ", CardKind::link), "Shop.md");
    // A rich text path is handed back as it came, spaces included; trimming is left to the claim
    // below.
    EXPECT_EQ(Names::migratedFilesystemRelativePath(" a.md ", CardKind::richText), " a.md ");
    EXPECT_EQ(Names::migratedFilesystemRelativePath(std::nullopt, CardKind::link), std::nullopt);

    // One set serves the three calls, so their order matters: the first puts the trimmed “a.md”
    // into it, the second finds that name gone, and the third has no usable path to claim.
    PathSet claimed;
    EXPECT_EQ(Names::claimExistingFilesystemRelativePath(" a.md ", CardKind::richText, claimed), "a.md");
    EXPECT_EQ(Names::claimExistingFilesystemRelativePath("a.md", CardKind::richText, claimed), std::nullopt);
    EXPECT_EQ(Names::claimExistingFilesystemRelativePath("  ", CardKind::richText, claimed), std::nullopt);
}

TEST(ProjectStoreNaming, PlaceholderLinkNames)
{
    for (const std::string_view name : { "loading.md", "Loading-12.md", "loading--3.md", "LOADING" })
        EXPECT_TRUE(Names::isLinkPlaceholderBaseName(name)) << name;
    // Refused are a hyphen with no digits, letters or a sign among the digits, and a number too
    // large for a signed 64-bit integer.
    for (const std::string_view name : { "loading-.md", "loading-x.md", "loading-1a.md", "loading-+-1.md", "loading-99999999999999999999.md" })
        EXPECT_FALSE(Names::isLinkPlaceholderBaseName(name)) << name;
    EXPECT_TRUE(Names::isLinkPlaceholderTitle("  LOADING... "));

    // A rename needs three things at once: a link card, a placeholder file name and a real title.
    // Each of the four refusals below lacks one of them, with a blank title counting as no title.
    EXPECT_TRUE(Names::shouldRenameExistingFilesystemRelativePath("Links/loading-3.md", nodeTitled("Best Pasta"), CardKind::link));
    EXPECT_FALSE(Names::shouldRenameExistingFilesystemRelativePath("Links/loading-3.md", nodeTitled("Loading..."), CardKind::link));
    EXPECT_FALSE(Names::shouldRenameExistingFilesystemRelativePath("Links/loading-3.md", nodeTitled("  "), CardKind::link));
    EXPECT_FALSE(Names::shouldRenameExistingFilesystemRelativePath("recipe-final.md", nodeTitled("Recipe"), CardKind::link));
    EXPECT_FALSE(Names::shouldRenameExistingFilesystemRelativePath("loading.md", nodeTitled("Notes"), CardKind::richText));
}

TEST(ProjectStoreNaming, BaseNamesFromTitles)
{
    // Each run of other characters becomes one hyphen and the ends are trimmed: “: ” gives one
    // hyphen, and so does “).”, so “.txt” does not survive as an extension.
    EXPECT_EQ(Names::sanitizedFilesystemBaseName("  Q3 report: budget (final).txt", "x"), "Q3-report-budget-final-txt");
    EXPECT_EQ(Names::sanitizedFilesystemBaseName("Crème brûlée 日本", "x"), "Crème-brûlée-日本");
    EXPECT_EQ(Names::sanitizedFilesystemBaseName("__a\tb__", "x"), "a-b");
    EXPECT_EQ(Names::sanitizedFilesystemBaseName("???", "link"), "link");
    EXPECT_EQ(Names::defaultFilesystemBaseName(nodeTitled("???"), CardKind::link), "link.md");
    EXPECT_EQ(Names::defaultFilesystemBaseName(nodeTitled(" "), CardKind::table), "table.csv");
    EXPECT_EQ(Names::defaultFilesystemBaseName(nodeTitled("Best Pasta"), CardKind::richText), "Best-Pasta.md");
    EXPECT_EQ(Names::defaultFilesystemBaseName(nodeTitled("Board"), CardKind::html), "Board");
}

TEST(ProjectStoreNaming, UniquePathsNumberTheStem)
{
    // The calls share this set and add each name they hand out, so later results build on earlier
    // ones.
    PathSet reserved { "notes/Plan.md", "notes/Plan-1.md", "Board" };
    // “Plan” and “Plan-1” are taken, which makes 2 the first free number; it goes before the
    // extension.
    EXPECT_EQ(Names::uniquedFilesystemRelativePath("notes/Plan.md", std::nullopt, reserved), "notes/Plan-2.md");
    EXPECT_EQ(Names::uniquedFilesystemRelativePath("Board", std::nullopt, reserved), "Board-1");
    // The second argument is the card's present path. A name held by the card itself is no clash,
    // so it stays “Board” although the set contains it.
    EXPECT_EQ(Names::uniquedFilesystemRelativePath(" Board ", std::string("Board"), reserved), "Board");
    EXPECT_EQ(Names::uniquedFilesystemRelativePath("new.csv", std::nullopt, reserved), "new.csv");
    EXPECT_TRUE(reserved.contains("new.csv") && reserved.contains("notes/Plan-2.md") && reserved.contains("Board-1"));
    // Taken on disk counts as reserved.
    EXPECT_EQ(Names::uniquedFilesystemRelativePath("disk.md", std::nullopt, reserved, [](const std::string& path) { return path == "disk.md"; }),
        "disk-1.md");
}

} // namespace
} // namespace tolvin::desktop
