/*
 * Runs coroutine tasks on a pumped main loop with a fake clock and checks when their bodies start,
 * resume, see a cancellation or are dropped. The coroutines in the anonymous namespaces write to
 * logs or variables that the test body owns, and the contents of those show the order of steps. A
 * test starts a coroutine, lets it move by pumping the loop, the clock or an executor, and then
 * reads what was written. Where a scheduler is destroyed with a task still suspended, the log
 * lives in an outer scope, so it can be read afterwards.
 */
#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/GioAwaiter.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/SerialExecutor.hpp"
#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::testing::MainLoopPump;
using tolvin::desktop::testing::ScriptedModalRunner;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

using Log = std::vector<std::string>;

// Records, in the log, when a coroutine frame's locals are destroyed.
struct FrameMarker {
    // The log is borrowed. It must outlive the frame that holds the marker, since the destructor
    // writes to it.
    Log* log;
    std::string name;
    ~FrameMarker() { log->push_back(name + " destroyed"); }
};

// The name is taken by value so that the coroutine frame keeps its own copy: the body first runs
// after start() has returned, when a temporary made from "A" is already gone. The log is a
// reference and must outlive the task.
Task<void> stepTwice(Log& log, std::string name)
{
    log.push_back(name + "1");
    co_await nextFrame();
    log.push_back(name + "2");
}

Task<int> doubled(int value)
{
    co_await nextFrame();
    co_return value * 2;
}

// The throw comes after a suspension, so no caller of start() is on the stack to catch it. The
// exception has to travel through the task to the failure handler.
Task<int> failing()
{
    co_await nextFrame();
    throw std::runtime_error("no value");
}

// The second timer is created when the first has resumed the body, so the entries fall due 100 ms
// and 200 ms after the first step.
Task<void> sleepTwice(Log& log)
{
    co_await after(100ms);
    log.push_back("first");
    co_await after(100ms);
    log.push_back("second");
}

Task<void> sleepAndReport(Log& log)
{
    log.push_back(Task<>::isCancelled() ? "started cancelled" : "started");
    // No test moves the clock by an hour, so waking up here shows that a cancellation ended the
    // wait.
    co_await after(1h);
    log.push_back(Task<>::isCancelled() ? "woke cancelled" : "woke on time");
}

// A view model whose member coroutines belong to it.
class Owner : public TaskOwner {
public:
    explicit Owner(Log& log) : m_log(log) { }

    Task<void> work()
    {
        // The marker lives in the coroutine frame, so its entry tells when the frame goes, whether
        // the body ran to its end or was dropped while suspended. If the body never starts, the
        // marker is never built and logs nothing.
        FrameMarker marker { &m_log, "work frame" };
        m_log.push_back("work started");
        co_await after(1s);
        // This reads a member through the object after a suspension, which is why the frame must
        // not be resumed once its owner is gone.
        m_log.push_back("work resumed");
    }

    Task<int> child()
    {
        co_await after(1s);
        m_log.push_back("child finished");
        co_return 7;
    }

private:
    Log& m_log;
};

// This coroutine has no owner of its own; just the child frame it waits on belongs to one.
Task<void> awaitChildOf(Owner& owner, Log& log)
{
    const int value = co_await owner.child();
    log.push_back("parent got " + std::to_string(value));
}

// Here the waiting frame belongs to the Parent and the awaited one to another owner, so a test can
// end either lifetime separately.
class Parent : public TaskOwner {
public:
    Task<void> run(Owner& other, Log& log)
    {
        const int value = co_await other.child();
        log.push_back("parent got " + std::to_string(value));
    }
};

} // namespace

TEST(Task, StartedTasksRunInOrderOnTheMainContextInterleavedWithPostedWork)
{
    MainLoopPump pump;
    Log log;
    pump.scheduler().start(stepTwice(log, "A"));
    pump.scheduler().start(stepTwice(log, "B"));
    pump.executor().post([&log] { log.push_back("posted"); });
    EXPECT_TRUE(log.empty()) << "start() never runs a task inline";

    // One call runs the queue until nothing is left, including the work that is queued meanwhile.
    // The resumptions asked for by nextFrame() line up behind the posted function, which gives A1,
    // B1, posted, A2, B2.
    pump.runPending();
    EXPECT_THAT(log, ElementsAre("A1", "B1", "posted", "A2", "B2"));
    EXPECT_EQ(pump.scheduler().runningTaskCount(), 0u);
}

TEST(Task, AwaitedTasksReturnValuesAndRethrow)
{
    MainLoopPump pump;
    std::optional<int> result;
    std::string error;
    pump.scheduler().start(doubled(21), std::function<void(int)>([&](int value) { result = value; }));
    // The result callback fails the test if it runs, since a task that throws must reach just the
    // failure handler.
    pump.scheduler().start(failing(), std::function<void(int)>([](int) { FAIL(); }),
        [&](std::exception_ptr failure) {
            try {
                // An exception_ptr can be looked into by rethrowing it. Any type other than
                // runtime_error would leave this handler uncaught.
                std::rethrow_exception(failure);
            } catch (const std::runtime_error& exception) {
                error = exception.what();
            }
        });
    pump.runPending();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(error, "no value");
}

TEST(Task, TimersFollowTheFakeClock)
{
    MainLoopPump pump;
    Log log;
    const TaskHandle handle = pump.scheduler().start(sleepTwice(log));
    pump.runPending();
    // The timer is due at 100 ms: 99 ms is one short, and the next millisecond reaches the due
    // time exactly, which is enough to fire it.
    pump.advance(99ms);
    EXPECT_TRUE(log.empty());
    pump.advance(1ms);
    EXPECT_THAT(log, ElementsAre("first"));
    // Both timers of the next task fall within one step: the second is started by work
    // the first timer's firing runs, before the clock moves past it.
    Log other;
    pump.scheduler().start(sleepTwice(other));
    pump.runPending();
    // The clock goes from 100 ms to 350 ms. The new task wakes at 200 and 300 ms, and the first
    // task's second timer, due at 200 ms, fires in the same step, so both logs are complete.
    pump.advance(250ms);
    EXPECT_THAT(other, ElementsAre("first", "second"));
    EXPECT_THAT(log, ElementsAre("first", "second"));
    EXPECT_TRUE(handle.isDone());
}

TEST(Task, ACancelledTaskStillRunsItsBodyAndSeesIsCancelled)
{
    MainLoopPump pump;
    Log waiting;
    const TaskHandle running = pump.scheduler().start(sleepAndReport(waiting));
    pump.runPending();
    running.cancel();
    // The handle shows the cancellation at once, while the body learns of it when the loop next
    // runs.
    EXPECT_TRUE(running.isCancelled());
    pump.runPending(); // the hour-long timer ends early; no clock movement needed
    EXPECT_THAT(waiting, ElementsAre("started", "woke cancelled"));
    EXPECT_TRUE(running.isDone());

    // Cancelled before its first step: the body still runs, sees it, and does not sleep.
    Log early;
    const TaskHandle cancelledEarly = pump.scheduler().start(sleepAndReport(early));
    cancelledEarly.cancel();
    pump.runPending();
    EXPECT_THAT(early, ElementsAre("started cancelled", "woke cancelled"));
    EXPECT_FALSE(Task<>::isCancelled()) << "outside a task nothing is cancelled";
}

TEST(Task, ATaskWhoseOwnerIsGoneDoesNothing)
{
    MainLoopPump pump;
    Log log;
    bool finished = false;

    // Gone before the first step: the body never runs.
    auto early = std::make_unique<Owner>(log);
    // Calling work() creates the coroutine but runs none of its body, so the owner can go before
    // the first step. The handle still ends up done, although the completion callback is not
    // called.
    const TaskHandle neverStarted = pump.scheduler().start(early->work(), [&] { finished = true; });
    early.reset();
    pump.runPending();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(neverStarted.isDone());

    // Gone while suspended: the frame is destroyed, not resumed.
    auto owner = std::make_unique<Owner>(log);
    const TaskHandle handle = pump.scheduler().start(owner->work(), [&] { finished = true; });
    pump.runPending();
    owner.reset();
    // Two seconds is past the one-second timer, so a frame that could still be resumed would have
    // logged "work resumed" by now.
    pump.advance(2s);
    EXPECT_THAT(log, ElementsAre("work started", "work frame destroyed"));
    EXPECT_TRUE(handle.isDone());
    EXPECT_FALSE(finished);
    EXPECT_EQ(pump.scheduler().runningTaskCount(), 0u);
}

TEST(Task, ATaskIsDroppedWholeWhenAnyFrameInItsChainLosesItsOwner)
{
    MainLoopPump pump;
    Log log;
    // The parent's owner goes while a child of a living owner waits: the whole task
    // stops, the child included, since nothing would take its result.
    Owner childOwner(log);
    auto parent = std::make_unique<Parent>();
    pump.scheduler().start(parent->run(childOwner, log));
    pump.runPending();
    parent.reset();
    // The child's timer is due now and its owner is alive, yet "child finished" must not appear,
    // because the frame above it was dropped.
    pump.advance(1s);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pump.scheduler().runningTaskCount(), 0u);

    // A free coroutine waiting on a child whose owner went stops too.
    Log freeLog;
    auto owner = std::make_unique<Owner>(freeLog);
    pump.scheduler().start(awaitChildOf(*owner, freeLog));
    pump.runPending();
    owner.reset();
    pump.advance(1s);
    EXPECT_TRUE(freeLog.empty());
}

TEST(Task, DestroyingTheSchedulerDestroysSuspendedTasksWithoutResumingThem)
{
    Log log;
    {
        MainLoopPump pump;
        // Locals go in reverse order, so the owner is destroyed before the pump. The marker can
        // still write then, since it holds the address of the outer log and does not go through
        // the owner.
        Owner owner(log);
        pump.scheduler().start(owner.work());
        pump.runPending();
    }
    EXPECT_THAT(log, ElementsAre("work started", "work frame destroyed"));
}

namespace {

Task<std::vector<int>> workerResults(std::vector<std::string>& log)
{
    std::vector<int> results;
    for (int index = 0; index < 3; ++index) {
        // The index is captured by value because the function runs later on the worker. The three
        // round trips give 0, 10 and 20.
        const int value = co_await onWorker([index] { return index * 10; });
        results.push_back(value);
    }
    try {
        // An exception thrown on the worker is rethrown at this co_await, so the coroutine can
        // catch it like one from a plain call.
        co_await onWorker([] { throw std::runtime_error("worker failed"); });
    } catch (const std::runtime_error& error) {
        log.push_back(error.what());
    }
    co_return results;
}

} // namespace

TEST(Task, OnWorkerRunsOnTheWorkerAndResumesOnTheMainContext)
{
    MainLoopPump pump;
    Log log;
    std::vector<int> results;
    pump.scheduler().start(workerResults(log), std::function<void(std::vector<int>)>([&](std::vector<int> values) { results = values; }));
    pump.runPending();
    EXPECT_TRUE(results.empty());
    // The second function is handed over after the main context has resumed the coroutine with the
    // first result, so a single pass over the worker finds one.
    EXPECT_EQ(pump.worker().runAll(), 1u) << "one function at a time, each after the last result";
    pump.runWorkersAndPending();
    EXPECT_THAT(results, ElementsAre(0, 10, 20));
    EXPECT_THAT(log, ElementsAre("worker failed"));
}

namespace {

Task<void> onRealThread(std::vector<std::thread::id>& threads, int& steps)
{
    for (int index = 0; index < 5; ++index) {
        const std::thread::id worker = co_await onWorker([] { return std::this_thread::get_id(); });
        // The id is taken on the worker, but these lines run after the resumption on the main
        // context. That is why the vector and the counter need no lock.
        threads.push_back(worker);
        ++steps;
    }
}

} // namespace

TEST(Task, OnWorkerCrossesRealThreadsInOrder)
{
    MainLoopPump pump;
    SerialExecutor worker;
    // The pump's own scheduler uses a worker driven by hand, so this test builds one over a real
    // thread. It is declared last and so destroyed before the executors it refers to.
    TaskScheduler scheduler(pump.executor(), worker);
    std::vector<std::thread::id> threads;
    int steps = 0;
    bool done = false;
    scheduler.start(onRealThread(threads, steps), [&] { done = true; });
    // A real thread finishes in its own time, which the fake clock cannot step, so the loop is
    // pumped until the callback has run.
    pump.runUntil([&] { return done; });
    ASSERT_EQ(steps, 5);
    for (const auto& thread : threads)
        EXPECT_NE(thread, std::this_thread::get_id());
}

namespace {

Task<void> onGivenExecutor(Executor& executor, int& result)
{
    const int value = co_await onExecutor(executor, [] { return 7; });
    result = value;
}

} // namespace

TEST(Task, OnExecutorRunsOnTheGivenExecutorNotTheWorker)
{
    MainLoopPump pump;
    ManualExecutor lane(pump.clock());
    int result = 0;
    pump.scheduler().start(onGivenExecutor(lane, result));
    pump.runWorkersAndPending();
    EXPECT_EQ(result, 0) << "the scheduler's worker has nothing to run";
    // This runs the function here on the lane. The result is written one step later, when
    // runPending() resumes the coroutine on the main context.
    EXPECT_EQ(lane.runAll(), 1u);
    pump.runPending();
    EXPECT_EQ(result, 7);
}

namespace {

// Waits on its own thread until the stop is requested, unless `finishAlone` is set.
Task<void> waitOnOwnThread(std::atomic<bool>& finishAlone, Log& log)
{
    auto wait = onOwnThread([&finishAlone](std::stop_token stop) {
        while (!stop.stop_requested() && !finishAlone)
            std::this_thread::yield();
        // The stop is looked at again after the loop, so it wins if both flags are set. The string
        // is built explicitly so that the outcome is a std::string and not a pointer to a literal.
        if (stop.stop_requested())
            throw std::runtime_error("stopped");
        return std::string("finished");
    });
    try {
        const std::string outcome = co_await wait;
        log.push_back(outcome);
    } catch (const std::runtime_error& error) {
        log.push_back(std::string(error.what()) + (Task<>::isCancelled() ? " after cancel" : ""));
    }
}

} // namespace

TEST(Task, OnOwnThreadEndsWhenTheFunctionReturns)
{
    MainLoopPump pump;
    std::atomic<bool> finishAlone = true;
    Log log;
    pump.scheduler().start(waitOnOwnThread(finishAlone, log));
    pump.runUntil([&] { return !log.empty(); });
    EXPECT_THAT(log, ElementsAre("finished"));
}

TEST(Task, CancellingATaskRequestsTheStopOfItsThreadAndWaitsForIt)
{
    MainLoopPump pump;
    std::atomic<bool> finishAlone = false;
    Log log;
    const TaskHandle task = pump.scheduler().start(waitOnOwnThread(finishAlone, log));
    // The task has to reach its wait first; otherwise this would be the case below, where the
    // cancellation comes before the thread starts.
    pump.runPending();
    EXPECT_TRUE(log.empty()) << "the thread runs until asked to stop";
    task.cancel();
    pump.runUntil([&] { return !log.empty(); });
    EXPECT_THAT(log, ElementsAre("stopped after cancel"));

    // Cancelled before the wait begins: the thread is asked to stop at once.
    log.clear();
    const TaskHandle early = pump.scheduler().start(waitOnOwnThread(finishAlone, log));
    early.cancel();
    pump.runUntil([&] { return !log.empty(); });
    EXPECT_THAT(log, ElementsAre("stopped after cancel"));
}

TEST(Task, DestroyingTheSchedulerStopsAThreadItsTaskWaitsOn)
{
    // Both locals stand outside the block because the thread reads the flag until it has been
    // joined. The flag stays false, so the stop request is what ends the loop; without it the join
    // would hang.
    std::atomic<bool> finishAlone = false;
    Log log;
    {
        MainLoopPump pump;
        pump.scheduler().start(waitOnOwnThread(finishAlone, log));
        pump.runPending();
    }
    EXPECT_TRUE(log.empty()) << "the frame is destroyed without resuming, its thread stopped and joined";
}

namespace {

Task<void> waitForSignal(Signal<int, std::string>& signal, Log& log)
{
    // The result is empty when the wait ended without an emission. Otherwise it is a tuple in the
    // order of the signal's arguments, so emit(3, "three") is logged as "three 3".
    const auto values = co_await nextEmission(signal);
    if (!values) {
        log.push_back("no emission");
        co_return;
    }
    log.push_back(std::get<1>(*values) + " " + std::to_string(std::get<0>(*values)));
}

} // namespace

TEST(Task, NextEmissionResumesWithTheSignalsArgumentsOnce)
{
    MainLoopPump pump;
    Signal<int, std::string> signal;
    Log log;
    pump.scheduler().start(waitForSignal(signal, log));
    // The coroutine must have reached its wait before the signal is emitted, since start() has not
    // run any of it yet.
    pump.runPending();
    signal.emit(3, "three");
    signal.emit(4, "four");
    EXPECT_TRUE(log.empty()) << "the task resumes as main-loop work, not inside emit()";
    pump.runPending();
    EXPECT_THAT(log, ElementsAre("three 3"));
    EXPECT_TRUE(signal.isEmpty());

    const TaskHandle cancelled = pump.scheduler().start(waitForSignal(signal, log));
    pump.runPending();
    cancelled.cancel();
    pump.runPending();
    EXPECT_THAT(log, ElementsAre("three 3", "no emission"));
}

namespace {

// A stand-in for a GIO call: answers 42 on the next turn of the thread-default context,
// or the cancellation error once cancelled.
void startAnswer(bool answers, GCancellable* cancellable, GAsyncReadyCallback ready, gpointer data)
{
    GTask* task = g_task_new(nullptr, cancellable, ready, data);
    if (answers) {
        // The returned task keeps itself alive until its callback has run, so the reference from
        // g_task_new() can be dropped right away.
        g_task_return_int(task, 42);
        g_object_unref(task);
        return;
    }
    // Here the reference passes to the signal connection, whose destroy notification drops it.
    // Releasing it at the end of this function would leave the handler with a freed task.
    g_signal_connect_data(cancellable, "cancelled", G_CALLBACK(+[](GCancellable*, gpointer task) {
        g_task_return_new_error(G_TASK(task), G_IO_ERROR, G_IO_ERROR_CANCELLED, "cancelled");
    }), task, [](gpointer task, GClosure*) { g_object_unref(task); }, G_CONNECT_DEFAULT);
}

Task<void> gioAnswer(bool answers, Log& log)
{
    const GioAsyncResult result = co_await gioCall([answers](GCancellable* cancellable, GAsyncReadyCallback ready, gpointer data) {
        startAnswer(answers, cancellable, ready, data);
    });
    GError* error = nullptr;
    // Propagating takes the result out of the task. Failure is told by the error and not by the
    // number, and the error then belongs to the caller, who frees it.
    const gssize value = g_task_propagate_int(G_TASK(result.get()), &error);
    if (error) {
        log.push_back(g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ? "cancelled" : error->message);
        g_error_free(error);
        co_return;
    }
    log.push_back(std::to_string(value));
}

} // namespace

TEST(Task, GioCallsResumeWithTheirResultAndAreCancelledWithTheTask)
{
    MainLoopPump pump;
    Log log;
    pump.scheduler().start(gioAnswer(true, log));
    pump.runPending();
    EXPECT_THAT(log, ElementsAre("42"));

    const TaskHandle handle = pump.scheduler().start(gioAnswer(false, log));
    pump.runPending();
    handle.cancel();
    pump.runPending();
    EXPECT_THAT(log, ElementsAre("42", "cancelled"));
}

namespace {

Task<void> confirm(ModalRunner& runner, Log& log)
{
    // Built as a local: GCC 12 cannot keep a braced temporary alive across co_await.
    Alert alert { .style = Alert::Style::informational, .messageText = "Save changes?", .buttons = { "Save", "Don't Save" } };
    const ModalResponse response = co_await runner.run(std::move(alert));
    // Any answer but the first button counts as a discard, a cancelled dialog included.
    log.push_back(response == ModalResponse::firstButton() ? "save" : "discard");
}

} // namespace

TEST(Task, ModalRunnerAnswersFromTheScriptOrWhenTheTestAnswers)
{
    MainLoopPump pump;
    Log log;
    ScriptedModalRunner runner;
    runner.script(ModalResponse::secondButton());
    pump.scheduler().start(confirm(runner, log));
    pump.runPending();
    EXPECT_THAT(log, ElementsAre("discard"));

    // The script held one answer and the first dialog used it up, so this one stays open until
    // answer() is called.
    pump.scheduler().start(confirm(runner, log));
    pump.runPending();
    EXPECT_TRUE(runner.isShowing());
    EXPECT_TRUE(runner.answer(ModalResponse::firstButton()));
    pump.runPending();
    EXPECT_THAT(log, ElementsAre("discard", "save"));
    ASSERT_EQ(runner.presented().size(), 2u);
    EXPECT_EQ(runner.presented()[1].messageText, "Save changes?");
    EXPECT_EQ(ModalResponse::secondButton().buttonIndex(), 1u);
    EXPECT_EQ(ModalResponse::cancel().buttonIndex(), std::nullopt);
}

TEST(Task, ADialogWhoseTaskIsGoneIsClosed)
{
    MainLoopPump pump;
    Log log;
    ScriptedModalRunner runner;
    {
        // A scheduler of its own can be destroyed while the pump and the runner live on, so the
        // runner can be asked afterwards whether the dialog closed.
        TaskScheduler scheduler(pump.executor(), pump.worker());
        scheduler.start(confirm(runner, log));
        pump.runPending();
        EXPECT_TRUE(runner.isShowing());
    }
    EXPECT_FALSE(runner.isShowing());
    EXPECT_FALSE(runner.answer(ModalResponse::firstButton()));
    pump.runPending();
    EXPECT_TRUE(log.empty());
}
