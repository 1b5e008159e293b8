// One query typed into the card search over a 10,000-card board, matched by words on the
// main loop (goal: under 5 ms): the debounce's end and the scan of every indexed card.
#include "Model/Kit/GMainContextExecutor.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <benchmark/benchmark.h>
#include <glib.h>

#include <string>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// Times a card search from a change of its text to its results. A synthetic board built from these
// ten words is indexed once, then each iteration sets a query, moves the fake clock past the
// debounce and drains a private GLib context, so no real waiting is measured. A last query after
// the loop checks that the index does return matches.
const char* const words[] = { "launch", "pricing", "roadmap", "customer", "release", "design", "budget", "metrics", "growth", "sprint" };

// Steps of 3 through ten words visit all ten before repeating, so any text of ten words or more
// holds the whole vocabulary. For example, seed 1 with count 3 picks indexes 7, 0 and 3: "metrics
// launch customer". The seed must not be negative, or the index could be too.
std::string sentence(int seed, int count)
{
    std::string text;
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            text += ' ';
        text += words[(seed * 7 + index * 3) % 10];
    }
    return text;
}

// Text cards with a title and a note, and link cards with a title, a description and a host.
CanvasCardList makeCards(int count)
{
    CanvasCardList cards;
    cards.reserve(size_t(count));
    for (int index = 0; index < count; ++index) {
        // Of 10,000 cards, 3,334 become links and 6,666 notes.
        const bool link = index % 3 == 0;
        CardData data = CardData::create(link ? CardKind::link : CardKind::richText, "Card " + std::to_string(index) + " " + sentence(index, 3));
        if (link) {
            data.setLink("https://www.example" + std::to_string(index % 50) + ".com/page/" + std::to_string(index));
            data.setSummary(sentence(index + 1, 12));
        } else {
            data.setRichText(sentence(index, 40));
        }
        cards.push_back(makeSharedCard(CanvasCard(std::move(data), { double(index % 100) * 400, double(index / 100) * 300 })));
    }
    return cards;
}

void BM_LexicalQueryOver10000Cards(benchmark::State& state)
{
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    {
        // This scope destroys the search, scheduler and executors before their context is popped
        // and released below.
        FakeClock clock;
        GMainContextExecutor main(context, clock);
        ManualExecutor worker(clock);
        TaskScheduler scheduler(main, worker);
        OpenQuicklyViewModel search(scheduler, [] { return nullptr; });
        search.indexCards(makeCards(int(state.range(0))), "bench", false);
        const std::string queries[] = { "red car", "pricing roadmap", "customer growth budget" };
        size_t turn = 0;
        for (auto _ : state) {
            search.setSearchText(queries[turn++ % 3]);
            clock.advance(OpenQuicklyViewModel::debounceInterval);
            // Non-blocking iterations repeat until nothing is ready, so follow-up work that is
            // ready counts too.
            while (g_main_context_iteration(context, false)) { }
            benchmark::DoNotOptimize(search.results().size());
        }
        search.setSearchText("pricing");
        clock.advance(OpenQuicklyViewModel::debounceInterval);
        while (g_main_context_iteration(context, false)) { }
        // Every card's note or summary contains "pricing", so a full board must fill the result
        // limit.
        if (search.results().size() != OpenQuicklyViewModel::maxResults)
            state.SkipWithError("a common word should give ten results");
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}
BENCHMARK(BM_LexicalQueryOver10000Cards)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
