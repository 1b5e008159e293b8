/*
 * Checks the two JSON stores of the application, one for settings and one for secrets, against
 * real files in a temporary folder. Values are written through one instance and mostly read back
 * through another, so the checks see what reached the disk. Several settings instances may share a
 * file, and a write must keep what the others stored. The stores treat damaged files differently:
 * settings move the file aside and start afresh, while secrets refuse to read or write until it is
 * repaired.
 */
#include "Platform/FileSystem.hpp"
#include "Platform/SecretsFile.hpp"
#include "Platform/UserDefaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tolvin;
namespace fs = std::filesystem;

namespace {

// Returns the permission bits without the file type. A failed stat is reported but does not stop
// the test, and the zeroed structure then yields 0.
mode_t permissions(const fs::path& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted to make comparisons by
    // position possible.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Settings, RoundTripWithBinaryValues)
{
    const TemporaryDirectory folder;
    const fs::path file = folder.path() / "Tolvin" / "settings.json";
    // Holds each byte value from 0 to 255 once, so a store that treats binary data as text would
    // damage some of it.
    std::vector<uint8_t> everyByte(256);
    for (size_t index = 0; index < everyByte.size(); ++index)
        everyByte[index] = static_cast<uint8_t>(index);
    {
        // The block ends this instance before the file is examined, so the values read below come
        // from the disk and not from its memory.
        UserDefaults defaults(file);
        defaults.set("hasUserResizedAppWindow", true);
        defaults.set("chromeExtensionPromptLastShownAt", 7.5e8);
        defaults.set("recentCount", 12);
        defaults.set("lastProjectPath", "/home/me/Boards/Plan");
        defaults.set("recentProjects", AnyCodableValue(JsonArray { "a", "b" }));
        defaults.setData("lastProjectBookmark", everyByte);
        // An empty value is still a stored value: it reads back as an empty vector, whereas data()
        // gives nullopt for a key that holds no binary value.
        defaults.setData("emptyBlob", {});
        defaults.set("removedLater", "x");
        defaults.remove("removedLater");
    }
    EXPECT_EQ(permissions(file), 0600u);
    EXPECT_THAT(entries(file.parent_path()), ::testing::ElementsAre("settings.json")) << "no temporary file is left behind";

    UserDefaults reread(file);
    EXPECT_TRUE(reread.boolValue("hasUserResizedAppWindow"));
    EXPECT_EQ(reread.doubleValue("chromeExtensionPromptLastShownAt"), 7.5e8);
    EXPECT_EQ(reread.integer("recentCount"), 12);
    EXPECT_EQ(reread.string("lastProjectPath"), "/home/me/Boards/Plan");
    EXPECT_EQ(reread.stringArray("recentProjects"), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(reread.data("lastProjectBookmark"), everyByte);
    EXPECT_EQ(reread.data("emptyBlob"), std::vector<uint8_t> {});
    EXPECT_FALSE(reread.object("removedLater"));

    // Missing keys and other kinds read as the platform's defaults.
    EXPECT_FALSE(reread.boolValue("missing"));
    // A string read as an integer gives 0 and is not reported as an error, so the number getters
    // cannot tell a wrong kind from a stored zero.
    EXPECT_EQ(reread.integer("lastProjectPath"), 0);
    EXPECT_EQ(reread.data("lastProjectPath"), std::nullopt);
    EXPECT_EQ(reread.string("lastProjectBookmark"), std::nullopt);
    // A stored floating-point number can be read as an integer: 7.5e8 gives 750000000.
    EXPECT_EQ(reread.integer("chromeExtensionPromptLastShownAt"), 750000000);

    // Binary values are stored as {"$data": Base64}, and a plain object cannot pose as one.
    const auto stored = AnyCodableValue::parse(FileSystem::readFile(file));
    EXPECT_EQ(*(*stored["emptyBlob"])["$data"], AnyCodableValue(""));
    // The "$data" key is reserved for binary values. If this object were accepted, it would read
    // back as bytes instead of the object that was set.
    EXPECT_THROW(reread.set("fake", AnyCodableValue(JsonObject { { "$data", "AAAA" } })), std::invalid_argument);
}

TEST(Settings, AnotherWritersChangesAreSeenAndKept)
{
    const TemporaryDirectory folder;
    const fs::path file = folder.path() / "settings.json";
    // Both instances are opened before the file exists, so neither can have loaded the other's
    // values at construction.
    UserDefaults first(file);
    UserDefaults second(file);
    first.set("a", 1);
    EXPECT_EQ(second.integer("a"), 1);
    second.set("b", 2);
    // The second instance has written "b" since this one last wrote. Writing back only its own
    // view of the settings would lose that value.
    first.set("c", 3);
    UserDefaults third(file);
    EXPECT_EQ(third.integer("a"), 1);
    EXPECT_EQ(third.integer("b"), 2);
    EXPECT_EQ(third.integer("c"), 3);
}

// A launch stores the same folder and bookmark it read: such a write must not replace
// (and flush) the file, while any change in the bytes, a path in another Unicode form
// included, still reaches it.
TEST(Settings, OnlyAChangeRewritesTheFile)
{
    const TemporaryDirectory folder;
    const fs::path file = folder.path() / "settings.json";
    // The inode number tells whether the file was replaced: a rewrite puts a new file under the
    // same name, which changes the number, even when the content is the same.
    const auto inode = [&file] {
        struct stat info { };
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return info.st_ino;
    };
    UserDefaults defaults(file);
    defaults.set("lastProjectPath", "/home/me/Caf\u00e9");
    defaults.setData("lastProjectBookmark", { 1, 2, 3 });
    const auto written = inode();

    defaults.set("lastProjectPath", "/home/me/Caf\u00e9");
    defaults.setData("lastProjectBookmark", { 1, 2, 3 });
    defaults.remove("neverStored");
    // A new instance has made no writes of its own, so it has to compare the value with what the
    // file holds.
    UserDefaults(file).set("lastProjectPath", "/home/me/Caf\u00e9");
    EXPECT_EQ(inode(), written) << "the same values were written again";

    // The two spellings look the same but differ in bytes: one uses the single character U+00E9,
    // the other an "e" followed by the combining accent U+0301. Comparing them as equal text would
    // drop this change.
    defaults.set("lastProjectPath", "/home/me/Cafe\u0301");
    EXPECT_NE(inode(), written);
    EXPECT_EQ(UserDefaults(file).string("lastProjectPath"), "/home/me/Cafe\u0301");
    defaults.setData("lastProjectBookmark", { 1, 2 });
    EXPECT_EQ(UserDefaults(file).data("lastProjectBookmark"), (std::vector<uint8_t> { 1, 2 }));
    defaults.remove("lastProjectBookmark");
    EXPECT_FALSE(UserDefaults(file).object("lastProjectBookmark"));
}

TEST(Settings, AnUnreadableFileIsSetAsideNotOverwritten)
{
    const TemporaryDirectory folder;
    const fs::path file = folder.path() / "settings.json";
    FileSystem::writeFileAtomically(file, "{ not json");
    UserDefaults defaults(file);
    // Opening a damaged file does not throw. The settings just read as empty until the next write.
    EXPECT_FALSE(defaults.object("anything"));
    defaults.set("fresh", true);
    const auto names = entries(folder.path());
    // A fatal check, since names[1] is read below. The plain name sorts first because the other
    // one begins with it and is longer.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "settings.json");
    EXPECT_TRUE(names[1].starts_with("settings.json.unreadable-")) << names[1];
    EXPECT_EQ(FileSystem::readFile(folder.path() / names[1]), "{ not json");
    EXPECT_TRUE(defaults.boolValue("fresh"));
}

TEST(Settings, SecretsLiveInTheirOwnPrivateFile)
{
    const TemporaryDirectory folder;
    const fs::path file = folder.path() / "Tolvin" / "secrets.json";
    SecretsFile secrets(file);
    EXPECT_EQ(secrets.secret("shareToken"), std::nullopt);
    secrets.setSecret("shareToken", "s3cr3t");
    EXPECT_EQ(permissions(file), 0600u);
    EXPECT_EQ(SecretsFile(file).secret("shareToken"), "s3cr3t");

    // A copy that others could read is narrowed when next read.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // The instance is the one that wrote the file, so the permissions are corrected on an ordinary
    // read and not only when the store is opened.
    EXPECT_EQ(secrets.secret("shareToken"), "s3cr3t");
    EXPECT_EQ(permissions(file), 0600u);

    secrets.removeSecret("shareToken");
    EXPECT_EQ(SecretsFile(file).secret("shareToken"), std::nullopt);

    // A damaged secrets file is never replaced: every call refuses until it is mended.
    FileSystem::writeFileAtomically(file, "[1, 2", 0600);
    SecretsFile damaged(file);
    // Opening the damaged file succeeds, and the error appears when a secret is requested. A
    // caller can therefore tell a damaged file from a missing secret, which gives nullopt.
    EXPECT_THROW(damaged.secret("shareToken"), FileSystemError);
    EXPECT_THROW(damaged.setSecret("shareToken", "new"), FileSystemError);
    // The refused write must leave the bytes as they were, so that the other secrets in the file
    // can still be recovered by hand.
    EXPECT_EQ(FileSystem::readFile(file), "[1, 2");
}
