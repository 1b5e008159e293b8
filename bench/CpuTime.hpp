// CPU time beside the wall time, so a figure taken on a busy machine shows the work done
// and not the wait for a core: the user and system time of the benchmark's own thread or
// of the whole process with its workers, summed over the timed parts of the iterations.
// Read from the thread's and the process's CPU clocks, which are exact at every reading;
// getrusage(RUSAGE_THREAD) gives the same figure, but for a running thread it moves only
// at scheduler ticks and switches, so parts of a few microseconds read as nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace tolvin::bench {

class CpuTime {
public:
    enum class Of { thread, process };

    explicit CpuTime(Of of = Of::thread) : m_clock(of == Of::thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID) { }

    void begin() { m_started = seconds(); }
    void end() { m_total += seconds() - m_started; }
    double totalSeconds() const { return m_total; }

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
        timespec now {};
        ::clock_gettime(m_clock, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    clockid_t m_clock;
    double m_started = 0;
    double m_total = 0;
};

} // namespace tolvin::bench
