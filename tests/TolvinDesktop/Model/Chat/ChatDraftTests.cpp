// Drafts per chat and their images: kept per scope in memory and in the chat card, the
// accepted image sources, pasted images in this user's private folder pruned on the
// model's clock, and temporary images copied into the project when sent.
#include "ChatTestSupport.hpp"

#include "Platform/SafeFs.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;

namespace {

// Copies an imported file under the project's "resources" folder.
class FakeImporter final : public ChatResourceImporting {
public:
    explicit FakeImporter(fs::path project) : m_project(std::move(project)) { }

    std::vector<fs::path> imported;

    // The copy does not overwrite: copy_file throws when the target exists, so one file name can
    // be imported only once per test. The source is recorded first and stays listed even if the
    // copy fails.
    std::optional<fs::path> importResource(const fs::path& source) override
    {
        imported.push_back(source);
        fs::create_directories(m_project / "resources");
        const auto copy = m_project / "resources" / source.filename();
        fs::copy_file(source, copy);
        return copy;
    }

private:
    fs::path m_project;
};

// Two chats share one board and one model whose pasted images go to a temporary folder. The model
// is built here and not through the harness's make, because it needs this importer and this image
// folder as services.
class ChatModelDrafts : public ::testing::Test {
protected:
    ChatModelDrafts()
    {
        harness.board.projectFolder = project.path();
        first = harness.addChat();
        second = harness.addChat();
        harness.board.activeChat = first;
        harness.model = std::make_unique<ChatViewModel>(harness.codex, harness.claude, harness.defaults, ChatInputMode::claudeAgent, true, true,
            ChatViewModelServices {
                .scheduler = &harness.pump.scheduler(),
                .notificationCenter = &harness.notifications,
                .now = [this] { return harness.wall; },
                .agentWorker = &harness.pump.worker(),
                .resourceImporter = &importer,
                .draftImageDirectory = [this] { return SafeFs::ensurePrivateDirectory(temporary.path() / "tolvin-chat-draft-images"); },
            });
        model().setCanvasViewModel(&harness.board);
        model().handleActiveChatDidChange(false);
        harness.settle();
    }

    ChatViewModel& model() { return *harness.model; }
    // Setting the board's active chat is only half of the switch; the model has to be told before
    // it loads the other chat's draft.
    void show(const Uuid& chat)
    {
        harness.board.activeChat = chat;
        model().handleActiveChatDidChange(false);
    }

    // The order of these members matters. The importer is initialised from the project's path, and
    // the harness comes after both, so the model it owns is destroyed before the importer that the
    // model points to.
    TemporaryDirectory project { "chat-draft-project" };
    TemporaryDirectory temporary { "chat-draft-temp" };
    FakeImporter importer { project.path() };
    ChatHarness harness;
    Uuid first;
    Uuid second;
};

} // namespace

TEST_F(ChatModelDrafts, EachChatKeepsItsOwnDraftInMemoryAndInItsCard)
{
    // Setting a draft writes it to the active chat's card at once, without a save step or a turn
    // of the pump.
    model().setDraft("for the first");
    EXPECT_EQ(harness.board.card(first)->card.chatDraftText(), "for the first");
    show(second);
    EXPECT_EQ(model().draft(), "");
    model().setDraft("for the second");

    // Memory wins over what the card stores.
    harness.board.setChatDraft(first, "stored elsewhere", {});
    show(first);
    EXPECT_EQ(model().draft(), "for the first");
    EXPECT_EQ(harness.board.card(first)->card.chatDraftText(), "stored elsewhere") << "loading a draft writes nothing back";

    // The scope names the second chat while the first is shown, so the card of the second is
    // emptied and the visible text stays.
    model().clearDraftState(DraftScope { "project-1", second });
    EXPECT_EQ(model().draft(), "for the first") << "another scope's clear leaves the visible draft";
    EXPECT_EQ(harness.board.card(second)->card.chatDraftText(), "");
}

TEST_F(ChatModelDrafts, OnlyImagesAreAttachedOnce)
{
    const auto png = project.path() / "Photo.PNG";
    const auto sniffed = project.path() / "picture.dat";
    const auto text = project.path() / "notes.dat";
    FileSystem::writeFileAtomically(png, "x");
    // The length is given because the bytes contain zeros, and a string built from the bare
    // literal would end at the first of them. Eight signature bytes, four length bytes and the
    // four letters of IHDR make 16.
    FileSystem::writeFileAtomically(sniffed, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    FileSystem::writeFileAtomically(text, "just some words\n");
    // Of eight sources three remain. Photo.PNG passes by its extension although it holds just "x",
    // and picture.dat passes by its content. The text file, the missing file, the page without an
    // image extension and the ftp address are dropped, and so is the repeated first path.
    model().addDraftImageFiles({ png.string(), "file://" + sniffed.string(), text.string(), (project.path() / "missing.png").string(),
        "https://example.com/a/b.webp?x=1", "https://example.com/page", "ftp://example.com/c.png", png.string() });
    EXPECT_EQ(model().draftImagePaths(), (std::vector<std::string> { png.string(), sniffed.string(), "https://example.com/a/b.webp?x=1" }));

    model().addDraftImageFiles({ png.string() });
    EXPECT_EQ(model().draftImagePaths().size(), 3u);
    // An index past the end is ignored: 7 with three images leaves the list as it is.
    model().removeDraftImage(7);
    EXPECT_EQ(model().draftImagePaths().size(), 3u);
    model().removeDraftImage(0);
    EXPECT_EQ(model().draftImagePaths().front(), sniffed.string());
    EXPECT_EQ(harness.board.card(first)->card.chatDraftImagePaths(), model().draftImagePaths());
}

TEST_F(ChatModelDrafts, PastedImagesLiveInAPrivateFolderPrunedAfterSeventyTwoHours)
{
    // The name is trimmed and its separators become hyphens, giving "a-b-c", while the extension
    // loses its dots and capitals, giving "jpg".
    const auto image = model().writeDraftImageDataToTemp("data", " a/b\\c ", ".JPG.");
    ASSERT_TRUE(image);
    const auto folder = image->parent_path();
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const auto name = image->filename().string();
    EXPECT_TRUE(name.starts_with("a-b-c-") && name.ends_with(".jpg")) << name;
    // The prefix "a-b-c-" has 6 characters and ".jpg" has 4, so taking 10 from the length leaves
    // the part between them. Parsing that part and printing it in capitals must give the same text
    // back.
    const auto uuid = name.substr(6, name.size() - 10);
    EXPECT_EQ(Uuid::fromString(uuid).value_or(Uuid {}).uppercaseString(), uuid);
    EXPECT_TRUE(model().writeDraftImageDataToTemp("data", "", "")->filename().string().starts_with("dropped-image-"));

    // Ages on the model's clock: 73 hours goes, 71 hours stays.
    const auto old = folder / "old.png";
    const auto recent = folder / "recent.png";
    FileSystem::writeFileAtomically(old, "o");
    FileSystem::writeFileAtomically(recent, "r");
    // The times are counted back from the harness's wall clock, which the model reads as now, and
    // not from the system clock. Both the access and the modification time are set.
    const auto age = [&](const fs::path& file, std::chrono::hours hours) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>((harness.wall - hours).time_since_epoch()).count();
        const struct timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    age(old, std::chrono::hours(73));
    age(recent, std::chrono::hours(71));
    // Writing another image is what triggers the pruning, so the two files are checked after this
    // call.
    model().writeDraftImageDataToTemp("data", "next", "png");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent));
}

TEST_F(ChatModelDrafts, ASentTemporaryImageIsImportedAndOtherFilesKeepTheirPath)
{
    const auto pasted = model().writeDraftImageDataToTemp("data", "shot", "png");
    const auto elsewhere = project.path() / "kept.png";
    FileSystem::writeFileAtomically(elsewhere, "k");
    // Three entries give two paths. The pasted image is replaced by its copy under resources, and
    // the other two name the same file once the leading space is trimmed, so it is listed once and
    // not imported.
    EXPECT_EQ(model().persistentMessageImagePaths({ pasted->string(), " " + elsewhere.string(), elsewhere.string() }),
        (std::vector<std::string> { (project.path() / "resources" / pasted->filename()).string(), elsewhere.string() }));
    EXPECT_EQ(importer.imported, std::vector<fs::path> { *pasted });
}
