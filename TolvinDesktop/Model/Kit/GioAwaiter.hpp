// Waits in a Task for a GIO asynchronous call, such as g_file_load_contents_async.
//
//     auto load = [file](GCancellable* cancellable, GAsyncReadyCallback ready, gpointer data) {
//         g_file_load_contents_async(file.get(), cancellable, ready, data);
//     };
//     auto result = co_await gioCall(std::move(load));
//     g_file_load_contents_finish(file.get(), result.get(), &contents, &length, nullptr, &error);
#pragma once

#include "Model/Kit/TaskScheduler.hpp"

#include <gio/gio.h>

#include <memory>
#include <utility>

namespace tolvin::desktop {

// Holds one reference to the result of a finished GIO call.
class GioAsyncResult {
public:
    explicit GioAsyncResult(GAsyncResult* result) : m_result(result) { }
    GioAsyncResult(GioAsyncResult&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) { }
    GioAsyncResult& operator=(GioAsyncResult&& other) noexcept
    {
        std::swap(m_result, other.m_result);
        return *this;
    }
    GioAsyncResult(const GioAsyncResult&) = delete;
    GioAsyncResult& operator=(const GioAsyncResult&) = delete;
    ~GioAsyncResult()
    {
        if (m_result)
            g_object_unref(m_result);
    }

    GAsyncResult* get() const { return m_result; }

private:
    GAsyncResult* m_result;
};

namespace detail {

// Shared by the awaiter and GIO's callback, which may come after the task is gone.
struct GioCallState {
    GCancellable* cancellable = g_cancellable_new();
    GAsyncResult* result = nullptr;
    bool isFinished = false;
    std::function<void()> resume;

    GioCallState() = default;
    GioCallState(const GioCallState&) = delete;
    GioCallState& operator=(const GioCallState&) = delete;
    ~GioCallState()
    {
        if (result)
            g_object_unref(result);
        g_object_unref(cancellable);
    }

    static void ready(GObject*, GAsyncResult* result, gpointer data) noexcept
    {
        const std::unique_ptr<std::shared_ptr<GioCallState>> state(static_cast<std::shared_ptr<GioCallState>*>(data));
        (*state)->result = G_ASYNC_RESULT(g_object_ref(result));
        (*state)->isFinished = true;
        (*state)->resume();
    }
};

template<typename Start>
struct GioAwaiter {
    Start start;
    std::shared_ptr<GioCallState> state;

    GioAwaiter(Start start) : start(std::move(start)) { }
    GioAwaiter(GioAwaiter&&) = default;
    // A task dropped while the call runs cancels it; GIO still calls back, into nothing.
    ~GioAwaiter()
    {
        if (state && !state->isFinished)
            g_cancellable_cancel(state->cancellable);
    }

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        const ResumeToken token = beginSuspension(handle);
        TaskScheduler& scheduler = handle.promise().job()->scheduler();
        state = std::make_shared<GioCallState>();
        state->resume = scheduler.laterResumer(token);
        handle.promise().job()->setCancelHook([weak = std::weak_ptr(state)] {
            if (const auto state = weak.lock())
                g_cancellable_cancel(state->cancellable);
        });
        start(state->cancellable, &GioCallState::ready, new std::shared_ptr<GioCallState>(state));
    }
    GioAsyncResult await_resume() { return GioAsyncResult(std::exchange(state->result, nullptr)); }
};

} // namespace detail

// Starts a GIO call with `start(cancellable, callback, data)` and resumes with its result
// once GIO calls back, on the thread-default main context of the caller, which must be
// the scheduler's. Cancelling the task cancels the call; its finish function then
// reports G_IO_ERROR_CANCELLED.
template<typename Start>
detail::GioAwaiter<std::decay_t<Start>> gioCall(Start&& start)
{
    return { std::forward<Start>(start) };
}

} // namespace tolvin::desktop
