/*
 * Checks the executors and their timers: one driven by hand, one with a worker thread of its own,
 * and the one for the main thread. With a fake clock, time moves only through advance(), so those
 * tests need no sleeping; the threaded ones fix the order of events with promises, runAndWait, a
 * latch or a pipe. Work records what it did in locals captured by reference, and the final
 * comparison waits for that work. The main executor is one shared instance, which the test thread
 * itself has to run before posted work can proceed.
 */
#include "Platform/Clock.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/ManualExecutor.hpp"
#include "Platform/Process.hpp"
#include "Platform/ReleaseLatch.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Platform/ThreadStop.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tolvin {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

TEST(ManualExecutor, RunsPostedWorkInOrderOnlyWhenDriven)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    Names ran;
    // The inner post joins the back of the queue, behind second, which was posted before the run
    // began.
    executor.post([&] {
        ran.push_back("first");
        executor.post([&] { ran.push_back("posted by first"); });
    });
    executor.post([&] {
        EXPECT_TRUE(executor.isCurrent());
        ran.push_back("second");
    });

    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(executor.isCurrent());
    // Work posted during the run counts as well: two items from here and one from first make 3.
    EXPECT_EQ(executor.runAll(), 3u);
    EXPECT_EQ(ran, (Names { "first", "second", "posted by first" }));
    EXPECT_FALSE(executor.runOne());
}

TEST(FakeClockTimers, FireInDueOrderAcrossExecutorsAtTheirDueTime)
{
    FakeClock clock;
    ManualExecutor left(clock);
    ManualExecutor right(clock);
    const auto start = clock.now();
    std::vector<std::pair<std::string, Clock::Duration>> fired;
    // Makes a callback that notes the fake time at which it runs. The name is copied because the
    // parameter is gone by then; the executor is a reference to the caller's object, which is
    // still there.
    auto record = [&](std::string name, Executor& executor) {
        return [&, name] {
            EXPECT_TRUE(executor.isCurrent());
            fired.emplace_back(name, clock.now() - start);
        };
    };
    // A timer is cancelled when its handle is destroyed, so the handle made inside a callback must
    // be kept outside it.
    std::vector<TimerHandle> nested;
    auto late = left.postDelayed(30ms, record("late", left));
    auto early = right.postDelayed(10ms, record("early", right));
    auto tieFirst = left.postDelayed(20ms, [&] {
        record("tie first", left)();
        nested.push_back(right.postDelayed(5ms, record("nested", right)));
    });
    // Due at the same time as tie first but on the other executor; the one scheduled earlier must
    // fire first.
    auto tieSecond = right.postDelayed(20ms, record("tie second", right));
    // A negative delay counts as due now: this fires at the advance of 0ms below.
    auto immediate = left.postDelayed(-5ms, record("immediate", left));

    EXPECT_EQ(left.runAll(), 0u); // timers are not posted work
    clock.advance(0ms);
    clock.advance(19ms);
    // At 19ms, immediate and early have fired, and the two timers due at 20ms have not.
    EXPECT_EQ(fired.size(), 2u);
    // Goes from 19ms to 30ms in one step, yet the clock stops at each due time on the way. A timer
    // started at 20ms with a delay of 5ms therefore still fires at 25ms, ahead of late at 30ms.
    clock.advance(11ms);
    const std::vector<std::pair<std::string, Clock::Duration>> expected {
        { "immediate", 0ms }, { "early", 10ms }, { "tie first", 20ms }, { "tie second", 20ms },
        { "nested", 25ms }, { "late", 30ms },
    };
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.now() - start, 30ms);
}

TEST(FakeClockTimers, CancelledTimersNeverFire)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    Names fired;
    // Hands the handle to the caller, whose treatment of it decides whether the timer fires.
    auto timer = [&](Clock::Duration delay, std::string name) {
        return executor.postDelayed(delay, [&, name] { fired.push_back(name); });
    };

    { auto dropped = timer(10ms, "dropped"); }
    auto cancelled = timer(10ms, "cancelled");
    cancelled.cancel();
    TimerHandle moved;
    {
        auto original = timer(10ms, "moved");
        // The timer goes with the move, so destroying the emptied original at the end of the block
        // must not cancel it.
        moved = std::move(original);
    }
    auto reassigned = timer(10ms, "reassigned away");
    // Assigning over a handle cancels the timer it held, so only the one due at 12ms fires.
    reassigned = timer(12ms, "reassigned");
    auto later = timer(20ms, "later");
    // Due at 15ms, before later at 20ms, though both fall within the same advance. A cancel made
    // by one callback must still hold back the next.
    auto canceller = executor.postDelayed(15ms, [&] {
        fired.push_back("canceller");
        later.cancel();
    });
    TimerHandle orphan;
    {
        ManualExecutor gone(clock);
        // This handle outlives its executor. The timer must not fire, and the handle is still
        // destroyed normally at the end of the test.
        orphan = gone.postDelayed(1ms, [&] { fired.push_back("orphan"); });
    }

    clock.advance(1s);
    EXPECT_EQ(fired, (Names { "moved", "reassigned", "canceller" }));
}

TEST(FakeClockTimers, RepeatingTimerTicksOncePerElapsedInterval)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    int ticks = 0;
    auto ticker = executor.scheduleRepeating(10ms, [&] { ++ticks; });
    // The steps reach 9, 10, 45 and 50ms. The third passes 20, 30 and 40ms, which takes the count
    // from 1 to 4: a tick for each interval, not one for each advance.
    const std::vector<std::pair<Clock::Duration, int>> steps { { 9ms, 0 }, { 1ms, 1 }, { 35ms, 4 }, { 5ms, 5 } };
    for (const auto& [step, expectedTicks] : steps) {
        clock.advance(step);
        EXPECT_EQ(ticks, expectedTicks);
    }
    // Assigning an empty handle cancels the timer as well.
    ticker = {};
    clock.advance(1s);
    EXPECT_EQ(ticks, 5);

    int selfTicks = 0;
    TimerHandle self;
    // The callback refers to the handle that owns it, so the handle is declared first and assigned
    // before time moves. Cancelling inside the second tick must prevent the others that fit into
    // the second.
    self = executor.scheduleRepeating(10ms, [&] {
        if (++selfTicks == 2)
            self.cancel();
    });
    clock.advance(1s);
    EXPECT_EQ(selfTicks, 2);

    // An interval of zero would fall due again at the same instant without end, so it is refused.
    EXPECT_THROW((void)executor.scheduleRepeating(0ms, [] { }), std::invalid_argument);
}

TEST(SerialExecutor, RunsWorkFromManyThreadsOneAtATimeInPostingOrder)
{
    constexpr int producerCount = 4;
    constexpr int postsEach = 200;
    std::vector<std::vector<int>> seen(producerCount); // touched on the worker only
    std::set<std::thread::id> threads;
    bool wasAlwaysCurrent = true;
    // Declared after the state its work refers to and so destroyed first; no work can run once
    // that state is gone.
    SerialExecutor executor;
    {
        // These threads join at the end of the block, so all 4 × 200 posts have been made before
        // runAndWait adds its own item behind them.
        std::vector<std::jthread> producers;
        for (int producer = 0; producer < producerCount; ++producer) {
            producers.emplace_back([&, producer] {
                for (int i = 0; i < postsEach; ++i) {
                    executor.post([&, producer, i] {
                        wasAlwaysCurrent = wasAlwaysCurrent && executor.isCurrent();
                        threads.insert(std::this_thread::get_id());
                        // Producers may interleave in any way, so the order is checked for each
                        // producer by itself.
                        seen[producer].push_back(i);
                    });
                }
            });
        }
    }
    executor.runAndWait([] { }); // everything posted before has run

    std::vector<int> expected(postsEach);
    std::iota(expected.begin(), expected.end(), 0);
    for (const auto& sequence : seen)
        EXPECT_EQ(sequence, expected);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
    EXPECT_TRUE(wasAlwaysCurrent);
    EXPECT_FALSE(executor.isCurrent());
    // The caller gets the value the work returns or, in the next line, the exception it throws.
    EXPECT_EQ(executor.runAndWait([] { return 7; }), 7);
    EXPECT_THROW(executor.runAndWait([]() -> int { throw std::logic_error("failed"); }), std::logic_error);
}

TEST(SerialExecutor, FakeClockQueuesDueTimersOnTheWorker)
{
    FakeClock clock;
    Names fired; // touched on the worker only
    SerialExecutor executor(clock);
    auto record = [&](std::string name) { return [&, name] { fired.push_back(name); }; };
    auto late = executor.postDelayed(20ms, record("late"));
    auto early = executor.postDelayed(10ms, record("early"));
    auto ticker = executor.scheduleRepeating(8ms, record("tick"));

    // A firing already queued behind busy work is dropped when cancelled before it starts.
    std::promise<void> gate;
    // Keeps the worker busy so that timer firings pile up in its queue while the clock moves on.
    executor.post([opened = gate.get_future().share()] { opened.wait(); });
    auto cancelledWhileQueued = executor.postDelayed(5ms, record("cancelled while queued"));
    // Queues the firings by due time: the one to be cancelled at 5ms, tick at 8, early at 10, tick
    // at 16 and late at 20. The cancel comes after that and must still take out the first.
    clock.advance(20ms);
    cancelledWhileQueued.cancel();
    gate.set_value();

    // Queued behind the firings, so it copies the list on the worker once they have run.
    EXPECT_EQ(executor.runAndWait([&] { return fired; }), (Names { "tick", "early", "tick", "late" }));
}

TEST(SerialExecutor, DestructionDiscardsWorkNotStarted)
{
    // The blocking item finishes only once the queued item is destroyed unrun; an
    // executor that ran it instead would never get past the blocker.
    std::promise<void> gate;
    bool queuedRan = false;
    // Destroying a packaged_task that never ran breaks its promise, so the future can show that
    // the work was thrown away.
    auto discardedTask = std::make_shared<std::packaged_task<void()>>([&] { queuedRan = true; });
    auto discardedResult = discardedTask->get_future();
    {
        SerialExecutor executor;
        executor.post([opened = gate.get_future().share()] { opened.wait(); });
        // The pointer is null, but the deleter still runs when the last copy goes, which turns the
        // destruction of the queued lambda into the signal that opens the gate.
        auto opensGate = std::shared_ptr<void>(nullptr, [&](void*) { gate.set_value(); });
        executor.post([opensGate, discardedTask] {
            (*discardedTask)();
        });
        // Leaves the queued lambda as the only owner, so nothing but its destruction opens the
        // gate.
        opensGate.reset();
        // This copy is declared outside the block and would outlive the executor; the promise
        // would then stay unbroken and get() below would wait forever.
        discardedTask.reset();
    }
    EXPECT_FALSE(queuedRan);
    EXPECT_THROW(discardedResult.get(), std::future_error);
}

// An executor made to stop its running work ends the child process that work waits on
// instead of waiting for it; one made to let it finish gives its work no token to stop by.
TEST(SerialExecutor, DestructionStopsTheChildOfRunningWorkWhenMadeTo)
{
    // A pipe the child writes to once it runs: opening it for reading waits for the child.
    const auto marker = std::filesystem::temp_directory_path() / ("tolvin-serial-stop-" + std::to_string(::getpid()));
    // A pipe left by an earlier run with the same process id would make mkfifo fail. Removing a
    // path that does not exist is no error.
    std::filesystem::remove(marker);
    ASSERT_EQ(::mkfifo(marker.c_str(), 0600), 0);
    std::promise<ProcessResult> ended;
    auto result = ended.get_future();
    bool finishedWorkCanStop = true;
    {
        SerialExecutor finishing;
        finishing.runAndWait([&] { finishedWorkCanStop = ThreadStop::current().stop_possible(); });

        SerialExecutor executor(SystemClock::shared(), SerialExecutor::RunningWork::stopped);
        executor.post([&] {
            ProcessOptions options;
            options.executable = "/bin/sh";
            // The shell takes the argument after the script as $0, so the path is passed without
            // being pasted into the script. With exec, sleep replaces the shell, which leaves a
            // single process to end.
            options.arguments = { "-c", "echo up > \"$0\"; exec sleep 600", marker.string() };
            ended.set_value(Process::runToCompletion(options));
        });
        // The child is up; a destructor that waited for it would hold the test ten minutes.
        std::ifstream up(marker);
        std::string word;
        up >> word;
        ASSERT_EQ(word, "up");
    }
    std::filesystem::remove(marker);
    const ProcessResult stopped = result.get();
    // A run ended by a stop also reports timedOut, though this test sets no time limit.
    EXPECT_TRUE(stopped.timedOut);
    EXPECT_FALSE(stopped.status.isSuccess());
    EXPECT_FALSE(finishedWorkCanStop);
    // Outside such work nothing stops a run.
    EXPECT_FALSE(ThreadStop::current().stop_possible());
}

// Work held by a latch waits for its release, in posting order; a worker stopped while the
// latch is still shut ends without it (a destructor that waited would hold the test forever).
TEST(ReleaseLatch, HoldsWorkUntilReleasedAndLetsAStoppedWorkerGo)
{
    ReleaseLatch latch;
    std::vector<std::string> ran;
    // Declared outside the block so that its result can be read after the executor is gone.
    std::promise<bool> heldWait;
    {
        SerialExecutor executor(SystemClock::shared(), SerialExecutor::RunningWork::stopped);
        executor.post([&] { latch.wait(); });
        executor.post([&] { ran.push_back("after release"); });
        // The worker is held in wait() until the release, so the list can be read here without a
        // race.
        EXPECT_TRUE(ran.empty());
        latch.release();
        // Posted behind the held item, so its return means that both have run.
        executor.runAndWait([&] { ran.push_back("posted later"); });
        EXPECT_TRUE(latch.wait()) << "a released latch answers at once";
    }
    EXPECT_EQ(ran, (std::vector<std::string> { "after release", "posted later" }));

    ReleaseLatch shut;
    bool afterRan = false;
    {
        SerialExecutor executor(SystemClock::shared(), SerialExecutor::RunningWork::stopped);
        std::promise<void> waiting;
        executor.post([&] {
            waiting.set_value();
            heldWait.set_value(shut.wait());
        });
        executor.post([&] { afterRan = true; });
        // Makes sure the worker has started the first item. Otherwise the destructor could discard
        // it unrun, and the promise read below would never be filled.
        waiting.get_future().wait();
    }
    EXPECT_FALSE(heldWait.get_future().get()) << "the wait gave up when its worker stopped";
    EXPECT_FALSE(afterRan);
    EXPECT_FALSE(shut.isReleased());
}

TEST(MainExecutor, RunsWorkPostedFromAnotherThreadInOrder)
{
    auto& main = MainExecutor::instance();
    EXPECT_EQ(&Executor::main(), &main);
    std::vector<int> order;
    bool wasAlwaysCurrent = true;
    std::jthread poster([&] {
        for (int i = 0; i < 100; ++i) {
            main.post([&, i] {
                wasAlwaysCurrent = wasAlwaysCurrent && main.isCurrent();
                order.push_back(i);
            });
        }
    });
    // The test thread plays the main thread: runUntil dispatches posted work until the condition
    // holds. The 60 seconds only bound a hang, and the list is filled and read on this same
    // thread.
    ASSERT_TRUE(main.runUntil([&] { return order.size() == 100; }, 60s));

    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(wasAlwaysCurrent);
    EXPECT_FALSE(main.isCurrent());
}

TEST(MainExecutor, RunOnMainAndWaitFromAWorkerReturnsOrRethrows)
{
    auto& main = MainExecutor::instance();
    bool isDone = false;
    int result = 0;
    bool ranOnMain = false;
    std::string error;
    std::jthread worker([&] {
        // Capturing a unique_ptr makes the callable move-only, so the call must manage without
        // copying it.
        result = runOnMainAndWait([&, owned = std::make_unique<int>(42)] {
            ranOnMain = main.isCurrent();
            return *owned;
        });
        try {
            runOnMainAndWait([] { throw std::runtime_error("failed on main"); });
        } catch (const std::runtime_error& thrown) {
            error = thrown.what();
        }
        // Sets the flag on the main thread, where the condition of runUntil reads it, and only
        // after both calls have returned to the worker.
        main.post([&] { isDone = true; });
    });
    ASSERT_TRUE(main.runUntil([&] { return isDone; }, 60s));
    // The worker writes result and error; joining it orders those writes before the reads below.
    worker.join();

    EXPECT_EQ(result, 42);
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(error, "failed on main");
}

TEST(MainExecutor, RunOnMainAndWaitOnMainRunsInline)
{
    auto& main = MainExecutor::instance();
    Names steps;
    // Posting makes the outer work run as the main executor's current work, where waiting for a
    // queued item would mean waiting for itself.
    main.post([&] {
        steps.push_back("outer");
        const auto value = runOnMainAndWait([&] {
            steps.push_back("inner");
            return std::string("value");
        });
        steps.push_back("after " + value);
    });
    ASSERT_TRUE(main.runUntil([&] { return steps.size() == 3; }, 60s));
    EXPECT_EQ(steps, (Names { "outer", "inner", "after value" }));
}

// With no main loop running (the command-line tool), the caller serves the main context
// while the call, on a thread of its own, waits for work it posted there.
TEST(MainExecutor, CallServingMainContextRunsTheContextWhileTheCallWaits)
{
    auto& main = MainExecutor::instance();
    const auto caller = std::this_thread::get_id();
    std::thread::id callThread;
    bool ranOnMain = false;
    main.callServingMainContext([&] {
        callThread = std::this_thread::get_id();
        // The id check shows that the thread blocked in callServingMainContext is the one that
        // runs the inner work.
        ranOnMain = runOnMainAndWait([&] { return main.isCurrent() && std::this_thread::get_id() == caller; });
    });
    EXPECT_TRUE(ranOnMain);
    EXPECT_NE(callThread, caller);
    EXPECT_FALSE(main.isCurrent());
    // An exception from the call's own thread is carried back to the caller.
    EXPECT_THROW(main.callServingMainContext([] { throw std::runtime_error("failed"); }), std::runtime_error);

    // From work the context dispatches, the caller already owns it and serves it in turn.
    bool nestedRan = false;
    main.post([&] { main.callServingMainContext([&] { nestedRan = runOnMainAndWait([] { return true; }); }); });
    ASSERT_TRUE(main.runUntil([&] { return nestedRan; }, 60s));
}

TEST(MainExecutor, TimersRepeatAndStopWhenCancelled)
{
    auto& main = MainExecutor::instance();
    bool droppedFired = false;
    bool delayedFired = false;
    int ticks = 0;
    // Attached first, so had cancelling failed it would be dispatched before `delayed`.
    { auto dropped = main.postDelayed(1ms, [&] { droppedFired = true; }); }
    auto delayed = main.postDelayed(5ms, [&] { delayedFired = true; });
    auto ticker = main.scheduleRepeating(1ms, [&] { ++ticks; });
    // These timers run in real time, so the test asks for at least three ticks rather than an
    // exact number.
    ASSERT_TRUE(main.runUntil([&] { return delayedFired && ticks >= 3; }, 60s));

    ticker.cancel();
    const int ticksAtCancel = ticks;
    // Dispatches what is ready, so a tick that was already due at the cancel would show up here.
    main.runPending();
    EXPECT_EQ(ticks, ticksAtCancel);
    EXPECT_FALSE(droppedFired);
}

} // namespace
} // namespace tolvin
