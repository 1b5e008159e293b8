// One step of a card drag on a large board, as each pointer motion runs it: the dragged
// cards' draft frames pushed to their layers and the frame index, the drop targets under
// the pointer (opaque folders and the group edge bands) and the dimming. 50 members of a
// 1,000-member grid are dragged on a 10,000-card board (goal: under 4 ms a step).
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

constexpr int boardSize = 10000;
constexpr int groupSize = 1000;
constexpr int dragged = 50;

void BM_DragStepOf50CardsInAGroupOf1000(benchmark::State& state)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    NotificationCenter center(executor);
    CanvasViewModel model(std::make_unique<ProjectStore>(std::filesystem::temp_directory_path() / "tolvin-bench-drag"),
        { .clock = &clock, .mainExecutor = &executor, .notificationCenter = &center });

    CanvasCardList cards;
    CardData groupData = CardData::create(CardKind::folder, "Group", {});
    groupData.setFolderNodeRole(FolderNodeRole::group);
    groupData.setFolderLayout(FolderLayout::grid);
    CanvasCard groupCard(std::move(groupData), { 0, 0 }, std::nullopt);
    groupCard.actualWidth = 40 * 340;
    groupCard.actualHeight = 25 * 260;
    const Uuid group = groupCard.id;
    cards.push_back(makeSharedCard(std::move(groupCard)));
    std::set<Uuid> selected;
    for (int index = 0; static_cast<int>(cards.size()) < boardSize; ++index) {
        const bool member = index < groupSize;
        const Point position = member ? Point { double(index % 40) * 340, double(index / 40) * 260 }
                                      : Point { double(index % 100) * 400, 8000 + double(index / 100) * 300 };
        CanvasCard card(CardData::create(CardKind::richText, "Card " + std::to_string(index), {}), position,
            member ? std::optional(group) : std::nullopt);
        card.actualWidth = 300;
        card.actualHeight = 220;
        card.zIndex = index;
        if (member && index % (groupSize / dragged) == 0)
            selected.insert(card.id);
        cards.push_back(makeSharedCard(std::move(card)));
    }
    model.withHistorySuppressed([&] { model.setCards(cards); });
    model.setSelectedCardIds(selected);

    CanvasDocumentController document({ .clock = clock, .mainExecutor = executor, .notificationCenter = center });
    document.setViewModel(&model);
    document.syncModelIfNeeded();
    CanvasPointerInteraction pointer(model, document);
    const CanvasCard* first = model.card(*selected.begin());
    const Point grab { first->position.x + 20, first->position.y + 20 };
    pointer.onPress({ .location = grab, .locationInView = grab });

    double step = 0;
    int64_t targets = 0;
    for (auto _ : state) {
        step = step >= 2000 ? 10 : step + 7;
        const Point at { grab.x + step, grab.y + step / 2 };
        pointer.onDrag({ .location = at, .locationInView = at });
        targets += pointer.groupDropIndicatorTarget().has_value();
    }
    state.counters["dragged"] = double(pointer.dragOriginalFrames().size());
    // The share of steps that found a card to group beside.
    state.counters["steps_with_target"] = double(targets) / double(state.iterations());
    pointer.onRelease({ .location = grab, .locationInView = grab });
}

BENCHMARK(BM_DragStepOf50CardsInAGroupOf1000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
