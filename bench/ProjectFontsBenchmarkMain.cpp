// The main of the benchmarks that lay out text: they run on the project's fonts, as the
// application and the tests do.
#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
