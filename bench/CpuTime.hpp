// CPU time beside the wall time, so a figure taken on a busy machine shows the work done
// and not the wait for a core: getrusage's user and system time of the benchmark's own
// thread (RUSAGE_THREAD) or of the whole process with its workers (RUSAGE_SELF), summed
// over the timed parts of the iterations.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

namespace tolvin::bench {

class CpuTime {
public:
    // RUSAGE_THREAD or RUSAGE_SELF.
    explicit CpuTime(int who = RUSAGE_THREAD) : m_who(who) { }

    void begin() { m_started = seconds(); }
    void end() { m_total += seconds() - m_started; }

    // The time per iteration as the counter `<name>_<unit>` (unit "us" or "ms"), and the
    // goal as `goal_<unit>` when one is given.
    void report(benchmark::State& state, const std::string& unit, double goalSeconds = 0, const std::string& name = "cpu") const
    {
        const double scale = unit == "ms" ? 1e3 : 1e6;
        state.counters[name + "_" + unit] = benchmark::Counter(m_total * scale, benchmark::Counter::kAvgIterations);
        if (goalSeconds > 0)
            state.counters["goal_" + unit] = goalSeconds * scale;
    }

private:
    double seconds() const
    {
        rusage usage {};
        ::getrusage(m_who, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }

    int m_who;
    double m_started = 0;
    double m_total = 0;
};

} // namespace tolvin::bench
