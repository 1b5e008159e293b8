/*
 * Makes real project folders for the desktop benchmarks and tells which of their files a run
 * wrote. generatedCardFolder() builds a project once per card count, inside a scratch folder
 * shared by the whole process, and hands out the same path afterwards. A caller takes fileStamps()
 * before the run it measures and passes them to filesWritten() after it.
 */
#include "GeneratedCardFolder.hpp"

#include "Model/Models/CardCoding.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/FileSystem.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace tolvin::desktop::bench {

namespace fs = std::filesystem;

namespace {

constexpr int cardsPerFolder = 100;

Uuid cardID(int number)
{
    char text[40];
    std::snprintf(text, sizeof text, "6F1C2A4B-0000-4000-8000-%012d", number);
    return *Uuid::fromString(text);
}

constexpr int gridColumns = 100;

// A grid of up to 100 columns centred on the canvas centre, where a board without a saved
// camera opens: the first view meets cards whatever the count.
Point gridPlace(int number, int count)
{
    const Point center = CanvasViewModel::canvasCenter;
    const int columns = std::min(count, gridColumns);
    // Rounds up, so 250 cards take 3 rows. The offsets below are half of the 400 by 300 grid
    // steps: with 250 cards, card 205 lies 18000 left of the centre and 150 below it.
    const int rows = (count + gridColumns - 1) / gridColumns;
    return { center.x - double(columns) * 200 + double(number % gridColumns) * 400, center.y - double(rows) * 150 + double(number / gridColumns) * 300 };
}

// `load-save-<count>` in the scratch folder: the board file and `Notes <n>/Card <m>.md` for
// every card, made once per run.
fs::path generatedProject(int count)
{
    const fs::path project = benchScratchFolder() / ("load-save-" + std::to_string(count));
    FilesystemWorkspaceState state { .projectId = "BENCH", .createdAt = Date {}, .updatedAt = Date {} };
    for (int number = 0; number < count; ++number) {
        const std::string relativePath = "Notes " + std::to_string(number / cardsPerFolder) + "/Card " + std::to_string(number) + ".md";
        std::string text = "# Card " + std::to_string(number) + "\n\nA note of a few sentences, as cards on a real board carry. ";
        // Multiplying by 7 spreads the mentions over the board: of 10 cards, card 3 mentions card
        // 1. The remainder is defined because the loop does not run for a count of zero.
        text += "It mentions card " + std::to_string((number * 7) % count) + " and a [link](https://example.invalid/" + std::to_string(number) + ").\n";
        FileSystem::createDirectories((project / relativePath).parent_path());
        FileSystem::writeFileAtomically(project / relativePath, text);
        // The payload stays empty; the card's text is only in its Markdown file.
        state.entries.push_back({
            .id = cardID(number),
            .relativePath = relativePath,
            .kindRawValue = "richText",
            .title = "Card " + std::to_string(number),
            .layout = CardLayout(cardID(number), gridPlace(number, count), number, 360, 240),
            .payload = CardPayload(RichTextCardContent {}),
        });
    }
    FileSystem::createDirectories(project / ".tolvin");
    FileSystem::writeFileAtomically(project / ".tolvin/workspace.json", CardCoding::write(state, CardCodingProfile::board));
    // One save brings the folder to the form the application leaves.
    CanvasViewModel model(std::make_unique<ProjectStore>(project));
    // Saving is tried only after a successful load, and a failure throws, so no benchmark measures
    // a half-made project.
    if (!model.loadProject() || !model.saveProject(true))
        throw std::runtime_error("the generated board did not load and save");
    return project;
}

} // namespace

const fs::path& benchScratchFolder()
{
    static const TemporaryDirectory folder("tolvin-bench");
    return folder.path();
}

// The project is built before the map gets its entry, so a throw leaves none and the next call
// tries again. Map nodes do not move, so a returned reference stays valid when other counts are
// added.
const fs::path& generatedCardFolder(int count)
{
    static std::map<int, fs::path> projects;
    auto found = projects.find(count);
    if (found == projects.end())
        found = projects.emplace(count, generatedProject(count)).first;
    return found->second;
}

FileStamps fileStamps(const fs::path& root)
{
    FileStamps stamps;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info { };
        // lstat() stamps a symbolic link itself, not its target. A file replaced by a rename shows
        // a new inode, one written in place a new change time.
        if (!entry.is_directory() && ::lstat(entry.path().c_str(), &info) == 0)
            stamps[entry.path().string()] = { info.st_ino, int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec };
    }
    return stamps;
}

size_t filesWritten(const FileStamps& before, const fs::path& root)
{
    size_t written = 0;
    // Counts new and changed files, each once however often it was written; deleted ones are not
    // counted. Paths are compared as text, so `root` must be spelled as it was for `before`.
    for (const auto& [path, stamp] : fileStamps(root))
        written += !before.contains(path) || before.at(path) != stamp;
    return written;
}

} // namespace tolvin::desktop::bench
