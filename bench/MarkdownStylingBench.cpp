// Styling markdown as the text card restyles on every change: a typical card of about
// 2 KB, and a 200 KB document of headings, lists, tables, code and inline styles. And a
// hostile note (lines of a link and emphasis, which Debian's cmark-gfm parses in time
// growing faster than the text) opened in a 300 x 200 card: what its styling whole cost
// the main loop when the editor opened, what the main loop spends now (the head the frame
// shows, handed to the worker; goal: within a frame, 16 ms), and the worker's styling of it.
#include "Model/Markdown/BackgroundMarkdownStyler.hpp"
#include "Model/Markdown/MarkdownEditorStyler.hpp"
#include "Model/ViewModels/TextCard/RichTextCardViewModel.hpp"
#include "Platform/ManualExecutor.hpp"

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

std::string hostileNote(size_t bytes)
{
    std::string text = "# Beta\n\n";
    while (text.size() < bytes)
        text += "[l](u) _x_.\n";
    return text;
}

void BM_StyleHostileNoteWhole200KB(benchmark::State& state)
{
    MarkdownTextViewState view;
    view.text = hostileNote(200'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownEditorStyler::apply(view));
    state.counters["bytes"] = static_cast<double>(view.text.size());
}
BENCHMARK(BM_StyleHostileNoteWhole200KB)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 2 MB note as the card body opens it: its render state (the head the frame shows) and
// the request that hands it to the worker, which this run never starts.
void BM_OpenHostileNote2MBOnTheMainLoop(benchmark::State& state)
{
    tolvin::FakeClock clock;
    tolvin::ManualExecutor main { clock };
    tolvin::ManualExecutor worker { clock };
    CardData card = CardData::create(CardKind::richText, "Beta");
    card.setRichText(hostileNote(2'000'000));
    const RichTextCardBinding binding { [&] { return card; }, [&](const CardData& next) { card = next; } };
    const RichTextCardViewModel model(main, binding, true, tolvin::Size { 300, 200 }, true);
    size_t head = 0;
    for (auto _ : state) {
        BackgroundMarkdownStyler styler(main, worker);
        const MarkdownRenderState shown = model.renderState(false);
        head = shown.markdown.size();
        styler.request(shown, [](std::shared_ptr<const StyledMarkdown>) { });
    }
    state.counters["headBytes"] = static_cast<double>(head);
}
BENCHMARK(BM_OpenHostileNote2MBOnTheMainLoop)->Unit(benchmark::kMillisecond);

void BM_StyleHostileNoteHeadOnTheWorker(benchmark::State& state)
{
    tolvin::FakeClock clock;
    tolvin::ManualExecutor main { clock };
    CardData card = CardData::create(CardKind::richText, "Beta");
    card.setRichText(hostileNote(2'000'000));
    const RichTextCardBinding binding { [&] { return card; }, [&](const CardData& next) { card = next; } };
    const MarkdownTextViewState view = RichTextCardViewModel(main, binding, true, tolvin::Size { 300, 200 }, true).renderState(false).textViewState();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownEditorStyler::apply(view));
    state.counters["bytes"] = static_cast<double>(view.text.size());
}
BENCHMARK(BM_StyleHostileNoteHeadOnTheWorker)->Unit(benchmark::kMillisecond);

} // namespace
