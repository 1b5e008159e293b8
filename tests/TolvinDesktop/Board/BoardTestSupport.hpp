// Cards and a canvas model on a private main loop with a fake clock, for the board tests.
#pragma once

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Services/ProjectSync/FolderWatch.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin::desktop::testing {

// A folder watch the test drives: it starts unless told to refuse, and fires on demand.
struct FakeWatchControl {
    bool refuse = false;
    int started = 0;
    FolderWatch::Handler handler;

    void fire(const std::vector<std::filesystem::path>& paths)
    {
        ASSERT_TRUE(handler) << "no watch running";
        handler(paths);
    }
};

class FakeFolderWatch final : public FolderWatch {
public:
    explicit FakeFolderWatch(FakeWatchControl& control) : m_control(control) { }
    bool start(const std::filesystem::path&, Handler handler) override
    {
        if (m_control.refuse)
            return false;
        ++m_control.started;
        m_control.handler = std::move(handler);
        return true;
    }
    void stop() override { m_control.handler = nullptr; }

private:
    FakeWatchControl& m_control;
};

// The board tests' ids differ from the card samples' (Model/CardSamples.hpp), and both
// headers go into one test executable: the inline namespace gives this one a name of its own,
// so the linker never takes one definition for the other.
inline namespace board_ids {

inline Uuid fixedId(int n)
{
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    return *Uuid::fromString(text);
}

} // namespace board_ids

struct CardSpec {
    Uuid id = Uuid::random();
    CardKind kind = CardKind::link;
    Point position {};
    std::optional<Uuid> parent {};
    int64_t zIndex = 0;
    bool group = false;
    bool slider = false;
    bool hiddenChat = false;
    Date createdAt = Date {} + std::chrono::hours(1);
};

inline CanvasCard makeCard(const CardSpec& spec)
{
    CardCreationParameters parameters;
    parameters.id = spec.id;
    parameters.chatIsInvisible = spec.hiddenChat;
    const CardKind kind = spec.group ? CardKind::folder : spec.kind;
    CardData data = CardData::create(kind, "Card", parameters);
    if (spec.group) {
        data.setFolderNodeRole(FolderNodeRole::group);
        if (spec.slider)
            data.setGroupDisplayMode(GroupDisplayMode::slider);
    }
    CanvasCard card(std::move(data), spec.position, spec.parent, spec.createdAt);
    card.zIndex = spec.zIndex;
    return card;
}

inline CanvasCardList makeCards(std::initializer_list<CardSpec> specs)
{
    CanvasCardList cards;
    for (const auto& spec : specs)
        cards.push_back(makeSharedCard(makeCard(spec)));
    return cards;
}

// A canvas model whose hooks count what they were asked to do.
class BoardModelTest : public ::testing::Test {
protected:
    BoardModelTest()
    {
        model.hooks.scheduleSaveProject = [this] { ++savesScheduled; };
    }

    std::vector<std::string> undoLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& entry : model.history().undoStack())
            labels.push_back(entry.label);
        return labels;
    }

    void advance(double seconds) { pump.advance(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds))); }

    // The cards as the board's only ones (an undo step), written to the project.
    void placeSaved(std::vector<CanvasCard> cards)
    {
        CanvasCardList list;
        for (auto& card : cards)
            list.push_back(makeSharedCard(std::move(card)));
        model.setCards(std::move(list));
        ASSERT_TRUE(model.saveProject(true));
    }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    int savesScheduled = 0;
};

// One board open in the canvas model, on a fake clock, with a folder watch that never
// reports (as before it has looked).
struct OpenBoard {
    explicit OpenBoard(const std::filesystem::path& project)
        : model(std::make_unique<ProjectStore>(project, ProjectStore::Services { .notificationCenter = &center }),
              CanvasViewModelServices { .clock = &pump.clock(),
                  .mainExecutor = &pump.executor(),
                  .notificationCenter = &center,
                  .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } })
    {
        observer = center.addObserver(CanvasNotifications::projectSaveBlocked, nullptr, [this](const Notification& note) {
            const std::string* reason = note.userInfo.get<std::string>(CanvasNotifications::Key::reason);
            blockReasons.push_back(reason ? *reason : std::string());
        });
    }

    // The autosave of an edit, as it runs half a second after it.
    void autosave()
    {
        pump.advance(std::chrono::milliseconds(500));
        pump.runUntil([this] { return !model.isAutosaveWriteInFlight(); });
    }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    FakeWatchControl watch;
    CanvasViewModel model;
    NotificationToken observer;
    std::vector<std::string> blockReasons;
};

// Cards placed as a loaded board places them, with the shorthands the layout tests share.
class LayoutBoardTest : public BoardModelTest {
protected:
    // No undo step.
    void place(std::vector<CanvasCard> cards)
    {
        CanvasCardList list;
        for (auto& card : cards)
            list.push_back(makeSharedCard(std::move(card)));
        model.withHistorySuppressed([&] { model.setCards(std::move(list)); });
        model.syncMaxZIndex();
    }

    static CanvasCard member(const Uuid& id, std::optional<Uuid> parent, Point position, Size size, CardKind kind = CardKind::link)
    {
        CanvasCard card = makeCard({ .id = id, .kind = kind, .position = position, .parent = parent });
        card.actualWidth = size.width;
        card.actualHeight = size.height;
        return card;
    }

    static CanvasCard group(const Uuid& id, FolderLayout layout, std::optional<Uuid> parent = std::nullopt, bool slider = false)
    {
        CanvasCard card = makeCard({ .id = id, .parent = parent, .group = true, .slider = slider });
        card.card.setFolderLayout(layout);
        card.actualWidth = 1;
        card.actualHeight = 1;
        return card;
    }

    const CanvasCard& at(const Uuid& id) const
    {
        const CanvasCard* found = model.card(id);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    std::vector<std::optional<std::string>> undoKeys() const
    {
        std::vector<std::optional<std::string>> keys;
        for (const auto& entry : model.history().undoStack())
            keys.push_back(entry.mergeKey);
        return keys;
    }

    const Uuid G = fixedId(100), H = fixedId(101);
};

} // namespace tolvin::desktop::testing
