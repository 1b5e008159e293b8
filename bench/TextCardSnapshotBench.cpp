// Text-card snapshots as the canvas renders them between frames: a typical 2 KB card and a
// 20 KB one, 360 points wide at scale 1.5, styled, laid out and painted into a bitmap.
#include "Render/Painters/RichTextCardSnapshotRenderer.hpp"

#include "MarkdownSamples.hpp"

#include <benchmark/benchmark.h>

using namespace tolvin::desktop;

namespace {

void renderCard(benchmark::State& state, size_t bytes)
{
    CardCreationParameters parameters;
    parameters.richText = tolvin::bench::markdownDocument(bytes);
    const CardData card = CardData::create(CardKind::richText, "", parameters);
    for (auto _ : state) {
        const auto snapshot = RichTextCardSnapshotRenderer::renderSnapshotImage(card, { 360, 480 }, 1.5, false);
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["bytes"] = static_cast<double>(parameters.richText.size());
}

void BM_TextCardSnapshot2KB(benchmark::State& state)
{
    renderCard(state, 2 * 1024);
}
BENCHMARK(BM_TextCardSnapshot2KB)->Unit(benchmark::kMillisecond);

void BM_TextCardSnapshot20KB(benchmark::State& state)
{
    renderCard(state, 20 * 1024);
}
BENCHMARK(BM_TextCardSnapshot20KB)->Unit(benchmark::kMillisecond);

} // namespace
