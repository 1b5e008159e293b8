#include "Platform/MainExecutor.hpp"

#include "Platform/LoadableModule.hpp"
#include "Platform/MainContext.hpp"

namespace tolvin {

namespace {

// Loaded on first use; a failure is tried again on the next call.
MainContext& mainContext()
{
    static MainContext* const context = [] {
        using Entry = MainContext* (*)();
        return reinterpret_cast<Entry>(LoadableModule::requireEntry("main loop", mainContextModuleEnvKey, mainContextModuleFileName, mainContextEntrySymbol))();
    }();
    return *context;
}

} // namespace

Executor& Executor::main()
{
    return MainExecutor::instance();
}

MainExecutor& MainExecutor::instance()
{
    static MainExecutor executor;
    return executor;
}

void MainExecutor::post(std::function<void()> work)
{
    mainContext().post(std::move(work));
}

bool MainExecutor::isCurrent() const
{
    return mainContext().isOwner();
}

TimerHandle MainExecutor::schedule(Duration interval, bool repeats, std::function<void()> work)
{
    return mainContext().schedule(interval, repeats, std::move(work));
}

void MainExecutor::runPending()
{
    mainContext().runPending();
}

bool MainExecutor::runUntil(const std::function<bool()>& isDone, Duration timeout)
{
    return mainContext().runUntil(isDone, timeout);
}

void MainExecutor::callServingMainContext(const std::function<void()>& work)
{
    mainContext().callServingMainContext(work);
}

} // namespace tolvin
