/*
 * Routes each notification through a signal kept for its name, with the filter on the posting
 * object wrapped around the observer's function. A direct post emits at once, while a worker's
 * post does the same lookup and emission later, on the main executor.
 */
#include "Model/Kit/NotificationCenter.hpp"

#include <map>

namespace tolvin::desktop {

struct NotificationCenter::Observers {
    // One signal per name, so a post reaches only that name's observers.
    std::map<NotificationName, Signal<const Notification&>> byName;
};

NotificationCenter::NotificationCenter(Executor& mainExecutor)
    : m_mainExecutor(mainExecutor)
    , m_observers(std::make_shared<Observers>())
{
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center(Executor::main());
    return center;
}

NotificationToken NotificationCenter::addObserver(const NotificationName& name, const void* object,
    std::function<void(const Notification&)> observer)
{
    // The first observer of a name creates its signal. Map nodes stay in place, so adding a new
    // name during a delivery doesn't move the signal being emitted.
    return m_observers->byName[name].connect([object, observer = std::move(observer)](const Notification& notification) {
        if (object && notification.object != object)
            return;
        observer(notification);
    });
}

void NotificationCenter::post(const NotificationName& name, const void* object, UserInfo userInfo)
{
    const auto found = m_observers->byName.find(name);
    if (found == m_observers->byName.end() || found->second.isEmpty())
        return;
    const Notification notification { name, object, std::move(userInfo) };
    found->second.emit(notification);
}

void NotificationCenter::postFromWorker(NotificationName name, const void* object, UserInfo userInfo)
{
    // Holds the observers weakly and not `this`, as the centre may be gone when the executor gets
    // here. `object` travels as a bare address and is only compared.
    m_mainExecutor.post([weak = std::weak_ptr(m_observers), name = std::move(name), object, userInfo = std::move(userInfo)]() mutable {
        const auto observers = weak.lock();
        if (!observers)
            return;
        const auto found = observers->byName.find(name);
        if (found == observers->byName.end())
            return;
        // The name may be moved from only now, after the lookup that needed it.
        const Notification notification { std::move(name), object, std::move(userInfo) };
        found->second.emit(notification);
    });
}

} // namespace tolvin::desktop
