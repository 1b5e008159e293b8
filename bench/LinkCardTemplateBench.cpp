// The link-card template pass that runs after every write of the card list, on a
// 10,000-card board with 50 groups of link cards (a marked template and 19 siblings each,
// with rows), when nothing is to change: one scan that writes nothing. Goal: under 2 ms.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <benchmark/benchmark.h>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

constexpr int groupCount = 50;
constexpr int membersPerGroup = 20;

CanvasCardList makeBoard(int count)
{
    CanvasCardList cards;
    std::vector<Uuid> groups;
    for (int index = 0; index < groupCount; ++index) {
        CardData data = CardData::create(CardKind::folder, "Group", {});
        data.setFolderNodeRole(FolderNodeRole::group);
        CanvasCard card(std::move(data), { double(index) * 400, 0 });
        groups.push_back(card.id);
        cards.push_back(makeSharedCard(std::move(card)));
    }
    for (int index = static_cast<int>(cards.size()); index < count; ++index) {
        const int member = index - groupCount;
        const bool inGroup = member < groupCount * membersPerGroup;
        CardCreationParameters parameters;
        parameters.link = "https://example.org/item/" + std::to_string(index);
        CardData data = CardData::create(CardKind::link, "Card " + std::to_string(index), parameters);
        data.setRowItems({ CardRowItem::keyValue("Price", "10"), CardRowItem::rating("Rating", 4) });
        data.setAvailableFields({ CardRowItem::keyValue("Author", "Someone") });
        data.setIsTemplate(inGroup && member % membersPerGroup == 0);
        const std::optional<Uuid> parent = inGroup ? std::optional(groups[member / membersPerGroup]) : std::nullopt;
        cards.push_back(makeSharedCard(CanvasCard(std::move(data), { double(index % 100) * 400, double(index / 100) * 300 }, parent)));
    }
    // Brought in step once, as the board would be after its first pass.
    return CanvasViewModel::synchronizedLinkCardTemplateCards(cards).cards;
}

void templatePassWithoutChanges(benchmark::State& state)
{
    const CanvasCardList cards = makeBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto pass = CanvasViewModel::synchronizedLinkCardTemplateCards(cards);
        if (pass.didChange)
            state.SkipWithError("the board was not in step");
        benchmark::DoNotOptimize(pass);
    }
}

} // namespace

BENCHMARK(templatePassWithoutChanges)->Arg(10'000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
