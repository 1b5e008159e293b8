// Styling markdown as the text card restyles on every change: a typical card of about
// 2 KB, and a 200 KB document of headings, lists, tables, code and inline styles.
#include "Model/Markdown/MarkdownEditorStyler.hpp"

#include "MarkdownSamples.hpp"

#include <benchmark/benchmark.h>

#include <string>

using namespace tolvin::desktop;

namespace {

void styleText(benchmark::State& state, size_t bytes)
{
    MarkdownTextViewState view;
    view.text = tolvin::bench::markdownDocument(bytes);
    size_t runs = 0;
    for (auto _ : state) {
        const StyledMarkdown styled = MarkdownEditorStyler::apply(view);
        runs = styled.runs.size();
        benchmark::DoNotOptimize(styled);
    }
    state.counters["bytes"] = static_cast<double>(view.text.size());
    state.counters["runs"] = static_cast<double>(runs);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * view.text.size()));
}

void BM_StyleCard2KB(benchmark::State& state)
{
    styleText(state, 2 * 1024);
}
BENCHMARK(BM_StyleCard2KB)->Unit(benchmark::kMicrosecond);

void BM_StyleDocument200KB(benchmark::State& state)
{
    styleText(state, 200 * 1024);
}
BENCHMARK(BM_StyleDocument200KB)->Unit(benchmark::kMillisecond);

} // namespace
