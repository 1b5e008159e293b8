// The image card's tone filter on a 4000 × 3000 picture: the colour matrix alone, the
// matrix with the strongest blur (goal: under 60 ms), and a cached look-up (what every
// later frame costs). The filter runs on a few threads: `cpu_ms` is the calling thread's
// CPU time, `all_cpu_ms` that of every thread.
#include "CpuTime.hpp"

#include "Render/Images/ImageAdjustmentFilter.hpp"

#include <benchmark/benchmark.h>

#include <cstring>

namespace tolvin::desktop {
namespace {

std::shared_ptr<SnapshotBitmap> photo()
{
    auto bitmap = SnapshotBitmap::create(4000, 3000);
    bitmap->flush();
    unsigned char* data = cairo_image_surface_get_data(bitmap->surface());
    for (int y = 0; y < 3000; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * bitmap->stride());
        for (int x = 0; x < 4000; ++x)
            row[x] = 0xff000000u | uint32_t((x * 7) & 0xff) << 16 | uint32_t((y * 3) & 0xff) << 8 | uint32_t((x + y) & 0xff);
    }
    cairo_surface_mark_dirty(bitmap->surface());
    return bitmap;
}

void filter(benchmark::State& state, ImageCardContent::Adjustments adjustments, double goalSeconds)
{
    const auto source = photo();
    auto target = SnapshotBitmap::create(4000, 3000);
    tolvin::bench::CpuTime cpu;
    tolvin::bench::CpuTime allThreads(tolvin::bench::CpuTime::Of::process);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(cairo_image_surface_get_data(target->surface()), source->pixels(), size_t(source->stride()) * 3000);
        cairo_surface_mark_dirty(target->surface());
        state.ResumeTiming();
        cpu.begin();
        allThreads.begin();
        ImageAdjustmentFilter::filterInPlace(*target, adjustments, 1);
        allThreads.end();
        cpu.end();
        benchmark::DoNotOptimize(target->pixels());
    }
    cpu.report(state, "ms", goalSeconds);
    allThreads.report(state, "ms", 0, "all_cpu");
}

void BM_ColorMatrix(benchmark::State& state) { filter(state, { 0.4, -0.5, 0.2, 0 }, 0); }
void BM_ColorMatrixAndBlur(benchmark::State& state) { filter(state, { 0.4, -0.5, 0.2, 1 }, 60e-3); }

void BM_CachedLookup(benchmark::State& state)
{
    ImageAdjustmentCache cache(int64_t(512) << 20);
    const SharedSnapshotBitmap source = photo();
    const ImageCardContent::Adjustments adjustments { 0.4, -0.5, 0.2, 0 };
    const auto make = [&] { return ImageAdjustmentFilter::apply(source, adjustments, 4000, 3000, 1); };
    cache.filtered("photo", source, adjustments, 4000, 3000, make);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.filtered("photo", source, adjustments, 4000, 3000, make));
}

BENCHMARK(BM_ColorMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorMatrixAndBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedLookup)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tolvin::desktop

BENCHMARK_MAIN();
