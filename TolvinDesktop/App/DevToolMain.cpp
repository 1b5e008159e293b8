// `tolvin-desktop-dev`: inspects a board the way the application loads it, without a
// display and without writing anything.
//
//     tolvin-desktop-dev load <folder>   prints the loaded board as JSON
//     tolvin-desktop-dev render-text <file.md> <width>x<height>@<scale> [<out.png>]
//         draws the markdown as a text card's snapshot into a PNG (default: the markdown
//         file's name with .png), width × scale by height × scale pixels
//     tolvin-desktop-dev board-ops <cards.json> <ops.json>
//         places the cards, runs the layout operations on a canvas model and prints the
//         resulting cards and undo labels as JSON (formats: BoardOperationScript.hpp)
//
// Exit codes: 0 done, 1 the folder or its board file cannot be loaded, the markdown
// cannot be read or the picture written, or the cards or operations are not valid, 2 wrong
// usage.
#include "Model/Models/CardCoding.hpp"
#include "Model/Models/ProjectFolderReader.hpp"
#include "Model/ViewModels/BoardOperationScript.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"
#include "Platform/FileSystem.hpp"
#include "Render/Painters/RichTextCardSnapshotRenderer.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

using namespace tolvin;
using namespace tolvin::desktop;

constexpr std::string_view usage = "usage: tolvin-desktop-dev load <folder>\n"
                                   "       tolvin-desktop-dev render-text <file.md> <width>x<height>@<scale> [<out.png>]\n"
                                   "       tolvin-desktop-dev board-ops <cards.json> <ops.json>\n";

struct RenderGeometry {
    Size size;
    double scale = 1;
};

// "300x200@2": positive finite numbers only.
std::optional<RenderGeometry> parseGeometry(const std::string& text)
{
    double width = 0, height = 0, scale = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%lfx%lf@%lf%n", &width, &height, &scale, &consumed) != 3 || size_t(consumed) != text.size())
        return std::nullopt;
    for (const double value : { width, height, scale }) {
        if (!std::isfinite(value) || value <= 0)
            return std::nullopt;
    }
    return RenderGeometry { { width, height }, scale };
}

int renderText(const std::filesystem::path& markdownPath, const RenderGeometry& geometry, std::filesystem::path output)
{
    CardCreationParameters parameters;
    parameters.richText = FileSystem::readRegularFile(markdownPath);
    const CardData card = CardData::create(CardKind::richText, "", parameters);
    const auto snapshot = RichTextCardSnapshotRenderer::renderSnapshotImage(card, geometry.size, geometry.scale, false);
    if (!snapshot) {
        std::cerr << "No picture can be made at that size and scale.\n";
        return 1;
    }
    if (output.empty())
        output = std::filesystem::path(markdownPath).replace_extension(".png");
    if (!snapshot->image->writePng(output.string())) {
        std::cerr << "The picture cannot be written to " << output.string() << ".\n";
        return 1;
    }
    return 0;
}

int load(const std::filesystem::path& folder)
{
    const ProjectFolderReader reader(folder);
    if (!reader.projectFolderExists()) {
        std::cerr << "No project folder at " << folder.string() << ".\n";
        return 1;
    }
    const auto board = reader.readBoardFile();
    if (board.status == ProjectFolderReader::BoardFile::Status::unreadable) {
        std::cerr << "The board file " << ProjectFolderReader::boardFilePath << " cannot be read: " << board.failure << "\n";
        return 1;
    }
    // A folder without a board file opens as a new, empty board.
    const auto state = board.state ? *board.state : ProjectFolderReader::freshState(std::chrono::system_clock::now());
    const ProjectDocument document = ProjectFolderReader::document(state, reader.readCards(state.entries));
    std::cout << CardCoding::write(document, CardCodingProfile::board) << "\n";
    return 0;
}

int boardOps(const std::filesystem::path& cardsPath, const std::filesystem::path& operationsPath)
{
    const BoardOperationScript script(AnyCodableValue::parseInPlace(FileSystem::readRegularFile(cardsPath)));
    const AnyCodableValue operations = AnyCodableValue::parseInPlace(FileSystem::readRegularFile(operationsPath));
    // A model of its own on a folder that is never read or written: nothing here loads or
    // saves, and work the model posts for later never runs.
    FakeClock clock;
    ManualExecutor executor(clock);
    NotificationCenter center(executor);
    CanvasViewModel model(std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-board-ops-unused"),
        { .clock = &clock, .mainExecutor = &executor, .notificationCenter = &center });
    const AnyCodableValue report = script.run(model, operations, [&](Clock::Duration by) { clock.advance(by); });
    std::cout << report.serialized(JsonWriteOptions::pretty()) << "\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    std::optional<RenderGeometry> geometry;
    if (command == "render-text" && (argc == 4 || argc == 5))
        geometry = parseGeometry(argv[3]);
    const bool boardOperations = command == "board-ops" && argc == 4;
    if (!(command == "load" && argc == 3) && !geometry && !boardOperations) {
        std::cerr << usage;
        return 2;
    }
    try {
        if (geometry)
            return renderText(argv[2], *geometry, argc == 5 ? argv[4] : "");
        if (boardOperations)
            return boardOps(argv[2], argv[3]);
        return load(argv[2]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
