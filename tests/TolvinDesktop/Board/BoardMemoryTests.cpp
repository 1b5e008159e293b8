// What large boards cost to hold: a board file of 50 MB, 100,000 small cards and a note of
// lists nested 100,000 deep, each loaded through the real project store and canvas model,
// indexed for Open Quickly and its first cards measured, as the application does after a
// load. The memory the process gains stays within ten times the bytes of the board's files
// (the goal is twelve: the sanitizer builds are held to that, with room for their own
// overhead), or 100 MB (what the markdown parser's nodes for a small note of deep nesting
// take; 200 with the sanitizer), and within 600 MB; loaded, the board holds at most five times its files on the
// heap, measured as what closing it gives back.
//
// The peak resident set only grows, so each case runs in a process of its own (one ctest
// entry each), and the peak is started again just before the load, the heap's free memory
// handed back first: what writing the board's files cost is not counted, nor hidden.
#include "BoardTestSupport.hpp"

#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FreedMemory.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
#define TOLVIN_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVIN_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef TOLVIN_TEST_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
// The sanitizer's redzones and quarantine add about a fifth to what a load holds.
constexpr double overheadAllowance = 1.25;
// Held to the goal of twelve times the files, with that room.
constexpr double peakTimesTheFiles = 12 * overheadAllowance;
// Its redzones double what the markdown parser's many small nodes take (113 MB measured).
constexpr double smallBoardPeak = double(200 << 20);
#else
constexpr double overheadAllowance = 1;
// The goal is twelve times the files; measured here at six to eight and a half, a board is
// held to ten, which leaves room for the allocator's spread from run to run.
constexpr double peakTimesTheFiles = 10;
// What the markdown parser's nodes for a small note of deep nesting take (50 MB measured).
constexpr double smallBoardPeak = double(100 << 20);
#endif

// The bytes the program holds on the heap now.
size_t heldHeapBytes()
{
#ifdef TOLVIN_TEST_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The process's resident set now ("VmRSS") or at its peak ("VmHWM").
size_t residentBytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return size_t(std::stoull(line.substr(field.size() + 1))) * 1024;
    return 0;
}

// Gives the heap's free memory back and starts the peak again from what the process holds
// now, so that the next peak is what the work after it costs: building a board's files
// here leaves freed memory the load would reuse without a page more, and a peak of its
// own above the load's.
void restartPeak()
{
    returnFreedMemory();
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string cardId(size_t n)
{
    char text[37];
    std::snprintf(text, sizeof text, "B16B0A2D-0000-4000-8000-%012zu", n);
    return text;
}

// One note entry of the board file, its markdown inline or in `relativePath`.
std::string entry(size_t n, const std::string& markdown, const std::string& relativePath = {})
{
    const std::string id = cardId(n);
    std::string text = R"({"createdAt":"2026-01-05T09:00:00Z","id":")" + id + R"(","kindRawValue":"richText","layout":{"actualHeight":240,"actualWidth":360,"id":")"
        + id + R"(","position":{"x":)" + std::to_string(45'000 + double(n % 100) * 400) + R"(,"y":)" + std::to_string(45'000 + double(n / 100) * 300)
        + R"(},"zIndex":)" + std::to_string(n) + R"(},"ownershipRawValue":")" + (relativePath.empty() ? "internalSidecar" : "userFile")
        + R"(","payload":{"richText":{"fontScale":1,"markdown":")" + markdown + R"("},"type":"richText"},)";
    if (!relativePath.empty())
        text += R"("relativePath":")" + relativePath + R"(",)";
    return text + R"("shadowEnabled":true,"title":"Card )" + std::to_string(n) + R"("})";
}

void writeBoardFile(const fs::path& project, const std::string& entries)
{
    FileSystem::createDirectories(project / ".tolvin");
    FileSystem::writeFileAtomically(project / ".tolvin/workspace.json",
        R"({"createdAt":"2026-01-05T09:00:00Z","entries":[)" + entries
            + R"(],"projectId":"MEMORY","uiState":{"agentAffinityByScope":{},"backgroundStyle":"Dots","viewportCentersByFolder":{},"zoomLevelsByFolder":{}},"updatedAt":"2026-01-05T09:00:00Z","version":1})");
}

// Notes of a few sentences inside the board file, until it holds `bytes`.
size_t writeLargeBoardFile(const fs::path& project, size_t bytes)
{
    std::string entries;
    entries.reserve(bytes + 4096);
    const std::string body = "# Note\\n\\nA note of a few sentences about the launch, the pricing and the roadmap, as cards on a real board carry. "
                             "It names the customer, the release and the budget, and links [the plan](https://example.invalid/plan).";
    size_t count = 0;
    while (entries.size() < bytes) {
        if (count > 0)
            entries += ',';
        entries += entry(count++, body);
    }
    writeBoardFile(project, entries);
    return count;
}

size_t writeSmallCards(const fs::path& project, size_t count)
{
    std::string entries;
    for (size_t n = 0; n < count; ++n) {
        if (n > 0)
            entries += ',';
        entries += entry(n, "Card " + std::to_string(n));
    }
    writeBoardFile(project, entries);
    return count;
}

// One note in a file of its own: "- - - … x", a list in each list item.
size_t writeDeeplyNestedNote(const fs::path& project)
{
    std::string markdown;
    for (int level = 0; level < 100'000; ++level)
        markdown += "- ";
    FileSystem::writeFileAtomically(project / "Deep.md", markdown + "x\n");
    writeBoardFile(project, entry(0, "", "Deep.md"));
    return 1;
}

size_t boardFileBytes(const fs::path& project)
{
    size_t bytes = 0;
    for (const auto& item : fs::recursive_directory_iterator(project))
        if (item.is_regular_file())
            bytes += size_t(item.file_size());
    return bytes;
}

struct LargeBoard {
    std::string name;
    size_t (*write)(const fs::path& project);
};

void PrintTo(const LargeBoard& board, std::ostream* out)
{
    *out << board.name;
}

class BoardMemoryTest : public ::testing::TestWithParam<LargeBoard> { };

// Loads, indexes and measures the board's first cards as the application does after a load;
// what the heap holds then, the board still open, goes to `held`. The board is closed on
// return.
void openAsTheApplicationDoes(const fs::path& project, size_t cardCount, size_t& held)
{
    OpenBoard board(project);
    ASSERT_TRUE(board.model.loadProject());
    ASSERT_EQ(board.model.cards().size(), cardCount);
    OpenQuicklyViewModel search(board.pump.scheduler(), [] { return nullptr; });
    search.indexCards(board.model.cards(), "project_loaded", false);
    EXPECT_EQ(search.indexedCardCount(), cardCount);
    // As many as a first view shows.
    for (size_t index = 0; index < std::min<size_t>(cardCount, 12); ++index)
        EXPECT_GT(RichTextCardLayoutMeasurer::measuredCardHeight(board.model.cards()[index]->card, 360, MarkdownRenderContext::card, 40), 0);
    held = heldHeapBytes();
}

TEST_P(BoardMemoryTest, PeaksWithinItsBoundAndHoldsFiveTimesItsFiles)
{
    tolvin::testing::TestFolder folder;
    // What any board costs once (the fonts, the first text laid out) is paid by a board of
    // one short note first.
    const fs::path small = folder.path() / "small";
    writeSmallCards(small, 1);
    size_t held = 0;
    openAsTheApplicationDoes(small, 1, held);
    const fs::path project = folder.path() / "board";
    fs::create_directories(project);
    const size_t cardCount = GetParam().write(project);
    const size_t fileBytes = boardFileBytes(project);
    restartPeak();
    const size_t residentBefore = residentBytes("VmRSS");
    openAsTheApplicationDoes(project, cardCount, held);
    const size_t peak = residentBytes("VmHWM");
    const double gained = double(peak > residentBefore ? peak - residentBefore : 0);
    // What the board held is what closing it gave back: measured from the heap after the
    // close, not before the load, it does not depend on what earlier work in the process
    // let go meanwhile.
    const size_t heldAfterClose = heldHeapBytes();
    const size_t heldByBoard = held > heldAfterClose ? held - heldAfterClose : 0;
    std::printf("%s: files %zu KB, peak gained %zu MB (%.1f times the files), held %zu MB\n", GetParam().name.c_str(), fileBytes / 1024,
        size_t(gained) >> 20, gained / double(fileBytes), heldByBoard >> 20);
    // A small board's cost is the markdown parser's: "- - - …" makes a list and its item
    // of some 170 bytes each per two bytes of text. Below `smallBoardPeak` the ratio is not
    // judged.
    const double bound = std::min(std::max(peakTimesTheFiles * double(fileBytes), smallBoardPeak), double(600 << 20) * overheadAllowance);
    EXPECT_LT(gained, bound) << "the board's files are " << fileBytes / 1024 << " KB; the process gained " << size_t(gained) / (1 << 20) << " MB";
    // Once loaded, the board holds its cards once: no copy of each card beside them, no
    // bytes of the board file kept.
    const double heldBound = std::max(5 * double(fileBytes), double(100 << 20)) * overheadAllowance;
    EXPECT_LT(double(heldByBoard), heldBound) << "the loaded board holds " << (heldByBoard >> 20) << " MB";
}

INSTANTIATE_TEST_SUITE_P(BoardMemory, BoardMemoryTest,
    ::testing::Values(LargeBoard { "BoardFileOf50MB", [](const fs::path& project) { return writeLargeBoardFile(project, size_t(50) << 20); } },
        LargeBoard { "HundredThousandSmallCards", [](const fs::path& project) { return writeSmallCards(project, 100'000); } },
        LargeBoard { "DeeplyNestedNote", writeDeeplyNestedNote }),
    [](const ::testing::TestParamInfo<LargeBoard>& info) { return info.param.name; });

} // namespace
} // namespace tolvin::desktop::testing
