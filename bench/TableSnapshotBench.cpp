// The table card's layout snapshot of a 1,000 × 10 and a 5,000 × 10 table of typical CSV
// cells (names, numbers, dates, a free-text note column): the first snapshot of a table
// (every text measured with Pango), a snapshot again (a view pass or a reorder step: all
// answers from the cache) and a step of a column-resize drag (the dragged column's texts
// measured at the new width). `hit_rate` is the share of cell texts answered from the cache.
// The first snapshot measures its texts on the measurer's worker threads; the one-thread
// variant shows what that saves. The first snapshot of 1,000 rows has a goal of 16 ms; each
// prints the calling thread's CPU time (`cpu_ms`) and that of every thread (`all_cpu_ms`)
// beside the wall time.
#include "CpuTime.hpp"

#include "Model/Components/TableLayoutSnapshot.hpp"
#include "Model/Components/TableTextMeasurer.hpp"
#include "Model/Models/CardData.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tolvin::desktop;

namespace {

CardData generatedTable(int64_t rowCount)
{
    static const char* const names[] = { "Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra", "Barbara Liskov", "Ken Thompson" };
    static const char* const cities[] = { "Berlin", "Lisbon", "Osaka", "Toronto", "Nairobi", "Santiago", "Oslo" };
    static const char* const statuses[] = { "open", "closed", "waiting", "in review" };
    static const char* const notes[] = { "Follow up next week about the contract renewal", "Sent the revised quote",
        "Asked for the second invoice to be split across two cost centres and sent by post", "", "Call back" };
    CardData card = CardData::create(CardKind::table, "Customers");
    card.setTableColumns({ "Id", "Name", "City", "Status", "Amount", "Date", "Owner", "Units", "Region", "Notes" });
    std::vector<std::vector<std::string>> rows;
    rows.reserve(size_t(rowCount));
    for (int64_t row = 0; row < rowCount; ++row) {
        const auto pick = [row](const auto& list, int64_t step) { return std::string(list[size_t((row * step + row / 7) % int64_t(std::size(list)))]); };
        rows.push_back({ std::to_string(10000 + row), pick(names, 1) + " " + std::to_string(row % 97), pick(cities, 3), pick(statuses, 5),
            std::to_string(row * 37 % 10000) + "." + std::to_string(row % 100), "2026-" + std::to_string(1 + row % 12) + "-" + std::to_string(1 + row % 28),
            pick(names, 5), std::to_string(row % 250), "EU-" + std::to_string(row % 9), pick(notes, 1) + (row % 3 ? "" : " #" + std::to_string(row)) });
    }
    card.setTableRows(std::move(rows));
    return card;
}

void reportHitRate(benchmark::State& state, const TableTextMeasurer& measurer, uint64_t hitsBefore, uint64_t missesBefore)
{
    const double hits = double(measurer.hits() - hitsBefore);
    const double all = hits + double(measurer.misses() - missesBefore);
    state.counters["hit_rate"] = all > 0 ? hits / all : 0;
}

void BM_FirstSnapshot(benchmark::State& state)
{
    const CardData card = generatedTable(state.range(0));
    uint64_t hits = 0, lookups = 0;
    tolvin::bench::CpuTime cpu;
    tolvin::bench::CpuTime allThreads(tolvin::bench::CpuTime::Of::process);
    for (auto _ : state) {
        TableTextMeasurer measurer;
        cpu.begin();
        allThreads.begin();
        benchmark::DoNotOptimize(TableLayoutSnapshot::make(card, true, std::nullopt, measurer));
        allThreads.end();
        cpu.end();
        hits += measurer.hits();
        lookups += measurer.hits() + measurer.misses();
    }
    state.counters["hit_rate"] = lookups ? double(hits) / double(lookups) : 0;
    cpu.report(state, "ms", state.range(0) == 1000 ? 16e-3 : 0);
    allThreads.report(state, "ms", 0, "all_cpu");
}

// The same with every text measured on the calling thread, one at a time (a measurer
// with a line counter of its own never hands texts to the workers).
void BM_FirstSnapshotOneThread(benchmark::State& state)
{
    const CardData card = generatedTable(state.range(0));
    tolvin::bench::CpuTime cpu;
    for (auto _ : state) {
        TableTextMeasurer measurer(
            [](std::string_view text, double width, double fontSize) { return TableTextMeasurer::pangoLineCount(text, width, fontSize); });
        cpu.begin();
        benchmark::DoNotOptimize(TableLayoutSnapshot::make(card, true, std::nullopt, measurer));
        cpu.end();
    }
    cpu.report(state, "ms");
}

void BM_SnapshotAgain(benchmark::State& state)
{
    const CardData card = generatedTable(state.range(0));
    TableTextMeasurer measurer;
    TableLayoutSnapshot::make(card, true, std::nullopt, measurer);
    const uint64_t hits = measurer.hits(), misses = measurer.misses();
    for (auto _ : state)
        benchmark::DoNotOptimize(TableLayoutSnapshot::make(card, true, std::nullopt, measurer));
    reportHitRate(state, measurer, hits, misses);
}

void BM_ColumnResizeStep(benchmark::State& state)
{
    CardData card = generatedTable(state.range(0));
    TableTextMeasurer measurer;
    std::vector<double> widths = TableLayoutSnapshot::make(card, true, std::nullopt, measurer).rawColumnWidths;
    const uint64_t hits = measurer.hits(), misses = measurer.misses();
    double step = 0;
    for (auto _ : state) {
        // The note column a point wider each step, as a drag moves it.
        widths.back() = 200 + (++step);
        card.setTableColumnWidths(widths);
        benchmark::DoNotOptimize(TableLayoutSnapshot::make(card, true, std::nullopt, measurer));
    }
    reportHitRate(state, measurer, hits, misses);
}

BENCHMARK(BM_FirstSnapshot)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSnapshotOneThread)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotAgain)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnResizeStep)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
