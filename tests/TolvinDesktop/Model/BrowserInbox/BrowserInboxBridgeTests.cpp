// The app group shared with the browser hosts: its folder, shared defaults and queue names.
#include "Data/Capture/TolvinAppGroup.hpp"
#include "Model/Services/BrowserInbox/BrowserIngestionQueues.hpp"
#include "TolvinBridge/AppGroupBridge.hpp"
#include "support/ScopedEnvironmentVariable.hpp"
#include "support/TestFolder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <thread>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using bridge::AppGroupBridge;
using bridge::AppGroupError;
using ::testing::ElementsAre;

// lstat reports on a symbolic link itself instead of its target, so a link cannot pass for the
// folder or file it points to. The mask keeps the special bits along with the permissions.
mode_t modeOf(const fs::path& path)
{
    struct stat info { };
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(BrowserInboxBridge, FindsAndChecksTheContainerAsTheCoreDoes)
{
    tolvin::testing::TestFolder data;
    tolvin::testing::ScopedEnvironmentVariable xdg("XDG_DATA_HOME", data.path().string());
    const fs::path container = AppGroupBridge::containerDirectory();
    EXPECT_EQ(container, data.path() / "Tolvin" / "group");
    // Both sides have to work out the same folder, or a capture written by a host would not be
    // found by the application.
    EXPECT_EQ(TolvinAppGroup::containerDirectory(), container);
    EXPECT_EQ(modeOf(container), 0700u);

    // A wider folder is narrowed by both.
    ::chmod(container.c_str(), 0755);
    EXPECT_EQ(AppGroupBridge::containerDirectory(), container);
    EXPECT_EQ(modeOf(container), 0700u);

    // A symbolic link is refused by both.
    fs::remove(container);
    // The link leads to a real folder, so the refusal comes from the link itself and not from a
    // missing target.
    fs::create_directory(data.path() / "elsewhere");
    fs::create_directory_symlink(data.path() / "elsewhere", container);
    // The two report the refusal differently: the bridge throws, while the core returns an empty
    // result.
    EXPECT_THROW(AppGroupBridge::containerDirectory(), AppGroupError);
    EXPECT_FALSE(TolvinAppGroup::containerDirectory());
}

TEST(BrowserInboxBridge, BoardTokensAreBase64URLWithoutPadding)
{
    struct Case {
        std::string board;
        std::string token;
    };
    // For "a", the bits 01100001 split into 24 and, filled with zeros, 16, giving "YQ" with the
    // usual "==" left off. The bytes fb ff split into 62, 63 and 60, giving "-_8", where standard
    // base64 would have "+/8".
    for (const auto& [board, token] : std::vector<Case> {
             { "abc", "YWJj" },
             { "  abc\n", "YWJj" },
             { "ab", "YWI" },
             { "a", "YQ" },
             { "\xfb\xff", "-_8" },
             { "?>?", "Pz4_" },
             { "", "" },
         }) {
        EXPECT_EQ(AppGroupBridge::boardToken(board), token) << board;
    }
    EXPECT_EQ(AppGroupBridge::filePrefix(" ab "), "YWI--");
}

TEST(BrowserInboxBridge, SharedDefaultsKeepOtherKeysAndWriteAtomically)
{
    tolvin::testing::TestFolder folder;
    const AppGroupBridge group(folder.path());
    // The file is written by hand and then set to 0600, because the default mode may let others
    // write it, and such a file is ignored on reading, as the end of this test shows.
    folder.write("shared-defaults.json", R"({"other":{"nested":[1,"x"]},"browser_ingestion_queue":["a"]})");
    ::chmod((folder.path() / "shared-defaults.json").c_str(), 0600);

    // The new entry holds a slash and quotes, so it must be escaped on writing and come back
    // unchanged.
    group.updateStringArray("browser_ingestion_queue", [](std::vector<std::string>& queue) { queue.push_back("b/\"c\""); });
    group.setString("browser_active_project", "board 1");
    EXPECT_THAT(*group.stringArrayValue("browser_ingestion_queue"), ElementsAre("a", "b/\"c\""));
    EXPECT_EQ(group.stringValue("browser_active_project"), "board 1");
    // The key exists but holds an object, and the string reader gives nothing for a value of
    // another type.
    EXPECT_EQ(group.stringValue("other"), std::nullopt);
    const std::string stored = FileSystem::readFile(folder.path() / "shared-defaults.json");
    EXPECT_NE(stored.find(R"("other":{"nested":[1,"x"]})"), std::string::npos) << stored;
    EXPECT_EQ(modeOf(folder.path() / "shared-defaults.json"), 0600u);
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".shared-defaults")) << entry.path();
    // The value stored already is not written again: the file is still the one written.
    const auto inode = [&] {
        struct stat info { };
        EXPECT_EQ(::stat((folder.path() / "shared-defaults.json").c_str(), &info), 0);
        return info.st_ino;
    };
    // Replacing a file atomically puts a new file in its place, made while the old one still
    // exists, so the inode number changes with each write. An equal number shows that no write
    // took place.
    const auto written = inode();
    group.setString("browser_active_project", "board 1");
    EXPECT_EQ(inode(), written);
    // A trailing space is enough to make a different value, since nothing is trimmed before the
    // comparison.
    group.setString("browser_active_project", "board 1 ");
    EXPECT_NE(inode(), written);
    EXPECT_EQ(group.stringValue("browser_active_project"), "board 1 ");

    // A file that is not an object is kept aside, not overwritten.
    folder.write("shared-defaults.json", "[1, 2");
    ::chmod((folder.path() / "shared-defaults.json").c_str(), 0600);
    EXPECT_EQ(group.stringValue("browser_active_project"), std::nullopt);
    group.setString("browser_active_project", "board 2");
    EXPECT_EQ(group.stringValue("browser_active_project"), "board 2");
    // The set above had to start afresh, and the old bytes are kept under this second name.
    EXPECT_EQ(FileSystem::readFile(folder.path() / "shared-defaults.json.unreadable"), "[1, 2");

    // A file others may write is not trusted.
    ::chmod((folder.path() / "shared-defaults.json").c_str(), 0666);
    EXPECT_EQ(group.stringValue("browser_active_project"), std::nullopt);
}

TEST(BrowserInboxBridge, EightWritersAndADrainingReaderLoseNothing)
{
    tolvin::testing::TestFolder folder;
    const AppGroupBridge group(folder.path());
    constexpr int writers = 8;
    constexpr int appends = 100;
    std::atomic<int> finished { 0 };
    // Only the reader touches this until it is joined, so it needs no lock.
    std::vector<std::string> consumed;
    std::thread reader([&] {
        // Drains while the writers append, then once more after the last of them.
        while (true) {
            // Read before the drain on purpose. If all writers are done by now, this drain sees
            // their last entries; reading it afterwards could miss an append that landed between
            // the two.
            const bool last = finished == writers;
            const auto drained = BrowserIngestionLegacyQueue::drain(group, [](const std::optional<std::string>&) { return true; });
            for (const auto& payload : drained.payloads)
                consumed.push_back(payload.url);
            if (last)
                return;
        }
    });
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        // writer is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, writer] {
            for (int i = 0; i < appends; ++i) {
                // The writer and the index make each address unique, so duplicates can be told
                // from losses.
                const std::string entry = R"({"project":"B","payload":{"url":"https://e.com/)" + std::to_string(writer) + "/" + std::to_string(i) + R"("}})";
                group.updateStringArray("browser_ingestion_queue", [&](std::vector<std::string>& queue) { queue.push_back(entry); });
            }
            // Raised only after the writer's last append, which is what lets the reader stop after
            // one more drain.
            ++finished;
        });
    }
    for (auto& thread : threads)
        thread.join();
    reader.join();
    const std::set<std::string> unique(consumed.begin(), consumed.end());
    EXPECT_EQ(consumed.size(), size_t(writers * appends));
    // The total alone would miss one entry lost and another read twice, which still adds up to
    // 800.
    EXPECT_EQ(unique.size(), size_t(writers * appends));
    // A drained queue remains as an empty array under its key, so the dereference has a value.
    EXPECT_THAT(*group.stringArrayValue("browser_ingestion_queue"), ElementsAre());
}

TEST(BrowserInboxBridge, QueueFilesAppearWholeUnderTheBoardPrefix)
{
    tolvin::testing::TestFolder folder;
    const AppGroupBridge group(folder.path());
    const fs::path file = group.enqueueFile("abc", R"({"project":"abc"})");
    const std::string name = file.filename().string();
    EXPECT_TRUE(name.starts_with("YWJj--")) << name;
    EXPECT_TRUE(name.ends_with(".json")) << name;
    // The prefix has 6 characters, so the whole name comes to 6 + 13 + 1 + 8 + 5 = 33.
    EXPECT_EQ(name.size(), std::string("YWJj--").size() + 13 + 1 + 8 + 5) << name;
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder.path() / "browser_ingestion_queue"), 0700u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    // The queue file is the only entry, so a temporary file left over from the write would fail
    // this.
    EXPECT_THAT(names, ElementsAre(name));

    group.postNotification(AppGroupBridge::ingestNotification);
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "notify" / "com.Tolvin.browser.ingest"));
    // A notification becomes a file of that name in the notify folder, and this name would lead
    // out of it.
    EXPECT_THROW(group.postNotification("../x"), AppGroupError);
}

TEST(BrowserInboxBridge, LegacyCopiesAreRemovedOnlyAsOftenAsConsumed)
{
    // One copy of "a" was consumed, so the first goes and the later one stays behind "b".
    EXPECT_THAT(BrowserIngestionLegacyQueue::removeConsumed({ { "a", 1 } }, { "a", "b", "a" }), ElementsAre("b", "a"));
    // "c" was consumed but is no longer in the queue, and is passed over.
    EXPECT_THAT(BrowserIngestionLegacyQueue::removeConsumed({ { "a", 2 }, { "c", 1 } }, { "a", "a", "b" }), ElementsAre("b"));
}

} // namespace
} // namespace tolvin::desktop::testing
