// A save killed at any point leaves every file of the board whole: a child process saves
// the board in a loop and reports each finished save through a pipe; the parent kills it
// with SIGKILL after a random number of them, at a random moment of the next one, and
// checks what is on disk. Nothing waits on the clock: the parent only reads the pipe.
#include "ProjectStoreTestSupport.hpp"

#include "Model/Utilities/CSVParser.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tolvin::desktop {
namespace {

using namespace testing;

constexpr int cardCount = 12;
constexpr auto userFile = FilesystemCardFileOwnership::userFile;

// The text every file of save `save` of round `round` holds, long enough that writing
// it takes a while: "round 3 save 2 card 7" and padding.
std::string versionText(int round, int save, int card)
{
    std::string text = "round " + std::to_string(round) + " save " + std::to_string(save) + " card " + std::to_string(card) + "\n";
    text.append(size_t(800 + card * 37), char('a' + (round + save + card) % 26));
    return text;
}

// The text must be exactly one version's; answers its round and save.
std::optional<std::pair<int, int>> versionOf(const std::string& text, int card)
{
    int round = 0;
    int save = 0;
    if (std::sscanf(text.c_str(), "round %d save %d", &round, &save) != 2 || text != versionText(round, save, card))
        return std::nullopt;
    return std::pair { round, save };
}

ProjectDocument versionDocument(int round, int save)
{
    ProjectDocument document { .projectId = "C0FFEE00-0000-4000-8000-000000000000", .createdAt = sampleDate(), .updatedAt = sampleDate() };
    for (int card = 0; card < cardCount; ++card) {
        document.nodes.push_back({ .id = fixedId(card), .title = "Card " + std::to_string(card),
            .payload = RichTextCardContent { .markdown = versionText(round, save, card) }, .createdAt = sampleDate() });
        document.layouts.emplace_back(fixedId(card), Point { double(card), 0 }, card, 360, 240);
    }
    document.nodes[1].payload = TableCardContent { .columns = { "version" }, .rows = { { versionText(round, save, 1) } } };
    return document;
}

// The child: saves versions of the board until it is killed, one byte down the pipe after
// each. Exits 3 when a save fails, which the parent reports.
[[noreturn]] void runWriter(const fs::path& project, int pipe, int round)
{
    try {
        ProjectStore store(project);
        if (store.load()) {
            store.registerFilesystemBinding(fixedId(0), "note.md", CardKind::richText, userFile);
            store.registerFilesystemBinding(fixedId(1), "Tables/table.csv", CardKind::table, userFile);
            for (int save = 1;; ++save) {
                if (!store.save(versionDocument(round, save)) || ::write(pipe, "x", 1) != 1)
                    break;
            }
        }
    } catch (...) {
    }
    ::_exit(3);
}

// Reads `count` bytes, failing the test instead of waiting forever when the child stops.
bool readReports(int pipe, int count)
{
    while (count > 0) {
        pollfd descriptor { pipe, POLLIN, 0 };
        // Generous for a busy machine: a save takes milliseconds.
        const int ready = ::poll(&descriptor, 1, 120'000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char reports[8];
        const ssize_t got = ::read(pipe, reports, std::min<size_t>(sizeof reports, size_t(count)));
        if (got <= 0)
            return false;
        count -= int(got);
    }
    return true;
}

// Every file the board consists of is one whole version; the board file's cards all
// carry the same one (the two in side files none: their content is in their files only).
void expectWholeBoard(const fs::path& project, int round)
{
    const std::string boardText = FileSystem::readFile(project / ".tolvin/workspace.json");
    FilesystemWorkspaceState state;
    ASSERT_NO_THROW(state = CardCoding::read<FilesystemWorkspaceState>(boardText, CardCodingProfile::board)) << "round " << round;
    ASSERT_EQ(state.entries.size(), size_t(cardCount)) << "round " << round;
    EXPECT_TRUE(state.entries[0].payload.as<RichTextCardContent>()->markdown.empty()) << "round " << round;
    EXPECT_TRUE(state.entries[1].payload.as<TableCardContent>()->rows.empty()) << "round " << round;
    std::optional<std::pair<int, int>> boardVersion;
    for (int card = 2; card < cardCount; ++card) {
        const auto& payload = state.entries[size_t(card)].payload;
        const std::string& text = payload.as<RichTextCardContent>()->markdown;
        const auto version = versionOf(text, card);
        ASSERT_TRUE(version) << "round " << round << " card " << card;
        if (!boardVersion)
            boardVersion = version;
        EXPECT_EQ(version, boardVersion) << "round " << round << " card " << card;
    }
    // Side files are written before the board file: each whole, the board's version or
    // the one after it.
    const auto note = versionOf(FileSystem::readFile(project / "note.md"), 0);
    ASSERT_TRUE(note) << "round " << round;
    EXPECT_TRUE(*note == *boardVersion || (note->first == boardVersion->first && note->second == boardVersion->second + 1)) << "round " << round;
    const auto table = CSVParser::parse(FileSystem::readFile(project / "Tables/table.csv"));
    ASSERT_TRUE(table && table->rows.size() == 1) << "round " << round;
    EXPECT_TRUE(versionOf(table->rows[0].at(0), 1)) << "round " << round;
}

TEST(ProjectStoreCrash, KilledSavesNeverLeaveAHalfWrittenBoard)
{
    const TemporaryDirectory temporary;
    const fs::path project = temporary.path();
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> completedSaves(1, 3);
    std::uniform_int_distribution<int> spins(0, 20000);

    for (int round = 0; round < 200; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            runWriter(project, pipe[1], round);
        }
        ::close(pipe[1]);
        const bool reported = readReports(pipe[0], completedSaves(random));
        // A moment somewhere in the next save, without waiting on the clock.
        for (int spin = spins(random); spin > 0; --spin)
            std::this_thread::yield();
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipe[0]);
        ASSERT_TRUE(reported) << "the writer stopped saving in round " << round << " (status " << status << ")";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        expectWholeBoard(project, round);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace tolvin::desktop
