/*
 * Forwards the work of the main executor to the context that a loadable module provides. The
 * executor object holds no state of its own, so fetching it does not need the module; the first
 * forwarded call does.
 */
#include "Platform/MainExecutor.hpp"

#include "Platform/LoadableModule.hpp"
#include "Platform/MainContext.hpp"

namespace tolvin {

namespace {

// The forwarding methods all come through here, isCurrent() included, so even that query can be
// what loads the module.
MainContext& mainContext()
{
    return LoadableModule::require<MainContext>("main loop", mainContextModuleEnvKey, mainContextModuleFileName, mainContextEntrySymbol);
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
