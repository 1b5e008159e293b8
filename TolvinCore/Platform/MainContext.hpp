// GLib's default main context, behind MainExecutor. It lives in the module
// libTolvinMainLoop.so, loaded on first use, so that processes that never post to the main
// executor never load GLib.
#pragma once

#include "Platform/Executor.hpp"

#include <functional>
#include <string_view>

namespace tolvin {

// What MainExecutor does, each call as MainExecutor documents it.
class MainContext {
public:
    virtual ~MainContext() = default;

    virtual void post(std::function<void()> work) = 0;
    // Whether the calling thread owns the context.
    virtual bool isOwner() const = 0;
    virtual TimerHandle schedule(Executor::Duration interval, bool repeats, std::function<void()> work) = 0;
    virtual void runPending() = 0;
    virtual bool runUntil(const std::function<bool()>& isDone, Executor::Duration timeout) = 0;
    virtual void callServingMainContext(const std::function<void()>& work) = 0;
};

// The module's entry, `MainContext* tolvinMainContext()`: the process's one context.
inline constexpr std::string_view mainContextEntrySymbol = "tolvinMainContext";
inline constexpr std::string_view mainContextModuleEnvKey = "TOLVIN_MAIN_LOOP_MODULE";
inline constexpr std::string_view mainContextModuleFileName = "libTolvinMainLoop.so";

} // namespace tolvin
