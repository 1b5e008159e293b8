// Project folders for the project store's tests: the fixture board copied into a
// temporary folder (with the symbolic links git cannot carry), stores whose clock and
// notification centre the test holds, and the whole file tree of a folder as bytes.
#pragma once

#include "CardSamples.hpp"
#include "support/GoldenFile.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/CardCoding.hpp"
#include "Model/Models/ProjectStore.hpp"
#include "Platform/Clock.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ManualExecutor.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace tolvin::desktop::testing {

namespace fs = std::filesystem;

// 2024-05-01T12:00:00Z, the time every save in these tests happens at.
inline Date saveTime()
{
    return *DateTime::parseISO8601("2024-05-01T12:00:00Z");
}

// A store's clock and notification centre; blocked saves are delivered by deliver().
struct StoreServices {
    FakeClock clock;
    ManualExecutor executor { clock };
    NotificationCenter center { executor };

    ProjectStore::Services services()
    {
        return { .now = [] { return saveTime(); }, .notificationCenter = &center };
    }
    void deliver() { executor.runAll(); }
};

// The fixture board in `<temporary>/board`, beside `<temporary>/outside/secret.md`, with
// "Escape" a link to the outside folder, "leak.md" a link to the secret file and
// "linked.md" a link to "plain.md" inside the board.
inline fs::path copyFixtureBoard(const TemporaryDirectory& temporary)
{
    const fs::path board = temporary.path() / "board";
    fs::copy(tolvin::testing::fixturePath("Desktop/ProjectStore/board"), board, fs::copy_options::recursive);
    fs::create_directories(temporary.path() / "outside");
    FileSystem::writeFileAtomically(temporary.path() / "outside" / "secret.md", "secret");
    fs::create_directory_symlink("../outside", board / "Escape");
    fs::create_symlink("../outside/secret.md", board / "leak.md");
    fs::create_symlink("plain.md", board / "linked.md");
    return board;
}

// Every regular file and symbolic link below `root` by relative path, with its bytes (a
// link's target for a link). Temporary files of atomic writes are left out.
inline std::map<std::string, std::string> fileTree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (it->path().filename().string().find(".tmp-") != std::string::npos)
            continue;
        if (it->is_symlink())
            files[relative] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[relative] = FileSystem::readFile(it->path());
        else if (it->is_directory())
            files[relative + "/"] = "";
    }
    return files;
}

// The document as the board's JSON, with the project folder written "<project>" so the
// text does not depend on where the test ran.
inline std::string documentText(const ProjectDocument& document, const fs::path& project)
{
    std::string text = CardCoding::write(document, CardCodingProfile::board);
    std::string folder = fs::absolute(project).string();
    std::string escaped;
    for (char c : folder) {
        if (c == '/')
            escaped += '\\';
        escaped += c;
    }
    for (size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at))
        text.replace(at, escaped.size(), "<project>");
    return text;
}

} // namespace tolvin::desktop::testing
