// `tolvin-desktop-dev`: inspects a board the way the application loads it, without a
// display and without writing anything.
//
//     tolvin-desktop-dev load <folder>   prints the loaded board as JSON
//
// Exit codes: 0 done, 1 the folder or its board file cannot be loaded, 2 wrong usage.
#include "Model/Models/CardCoding.hpp"
#include "Model/Models/ProjectFolderReader.hpp"

#include <chrono>
#include <exception>
#include <iostream>
#include <string_view>

namespace {

using namespace tolvin;
using namespace tolvin::desktop;

constexpr std::string_view usage = "usage: tolvin-desktop-dev load <folder>\n";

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

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || std::string_view(argv[1]) != "load") {
        std::cerr << usage;
        return 2;
    }
    try {
        return load(argv[2]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
