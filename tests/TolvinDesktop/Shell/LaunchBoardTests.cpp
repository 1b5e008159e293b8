// Which board a launch reads: the one it names, and then no other; the last board when it
// names none, or names something that is not a board. The last board's file is watched
// for opens (inotify), so a read of it shows even when the board shown is another.
#include "Shell/RunningApplication.hpp"

#include "Model/Services/ProjectController/ProjectBookmarks.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/MainExecutor.hpp"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

// The opens of one file since the watch began, as the kernel reports them.
class FileOpens {
public:
    explicit FileOpens(const fs::path& file)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, file.c_str(), IN_OPEN), 0) << file;
    }
    ~FileOpens() { ::close(m_fd); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    size_t count()
    {
        alignas(inotify_event) std::array<char, 4096> buffer {};
        for (ssize_t length; (length = ::read(m_fd, buffer.data(), buffer.size())) > 0;) {
            for (ssize_t at = 0; at < length; at += ssize_t(sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(buffer.data() + at)->len))
                ++m_count;
        }
        return m_count;
    }

private:
    int m_fd;
    size_t m_count = 0;
};

enum class Named { board, folderWithoutBoard, nothing };

struct Launch {
    const char* name;
    Named named;
    bool loadsInBackground;
};

void PrintTo(const Launch& launch, std::ostream* out)
{
    *out << launch.name;
}

class LaunchBoard : public ::testing::TestWithParam<Launch> {
protected:
    TemporaryDirectory lastBoardFolder { "tolvin-last-board" };
    fs::path lastBoard = lastBoardFolder.path() / "Last";
};

TEST_P(LaunchBoard, ReadsTheBoardItNamesAloneElseTheLastBoard)
{
    const Launch& launch = GetParam();
    fs::copy(TOLVIN_EXAMPLES_DIR "/welcome", lastBoard, fs::copy_options::recursive);
    FileOpens lastBoardReads(lastBoard / ".tolvin" / "workspace.json");
    RunningApplication app(std::string("Launch") + launch.name, {}, [&](DesktopApplicationOptions& options) {
        ProjectBookmarks::storeLastProjectURL(*options.defaults, lastBoard, false);
        options.controller.loadsInBackground = launch.loadsInBackground;
        options.controller.canvas.syncsInBackground = launch.loadsInBackground;
    });
    fs::path shown = lastBoard;
    switch (launch.named) {
    case Named::board:
        shown = app.scratch.board("Named");
        app.open(shown);
        break;
    case Named::folderWithoutBoard:
        // Refused with a message, which is answered.
        app.alerts->script(ModalResponse::firstButton());
        app.open(app.scratch.plainFolder("Plain"));
        break;
    case Named::nothing:
        app.application->activate();
        break;
    }
    app.drawnWindow();
    CanvasViewModel& board = app.application->projectController()->viewModel();
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return board.projectURL() == shown && !board.isBoardLoading.get() && !board.cards().empty(); },
        std::chrono::seconds(60)))
        << "shows " << board.projectURL() << " with " << board.cards().size() << " cards";
    if (launch.named == Named::board)
        EXPECT_EQ(lastBoardReads.count(), 0u) << "the last board was read although the launch named another";
    else
        EXPECT_GT(lastBoardReads.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Launches, LaunchBoard,
    ::testing::Values(Launch { "OnABoard", Named::board, true }, Launch { "OnABoardReadAtOnce", Named::board, false },
        Launch { "OnAFolderWithoutBoard", Named::folderWithoutBoard, true }, Launch { "OnNothing", Named::nothing, true }),
    [](const ::testing::TestParamInfo<Launch>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvin::desktop::testing
