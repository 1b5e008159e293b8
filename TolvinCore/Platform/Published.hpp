// Observable state for view models: a property whose every assignment is announced first.
#pragma once

#include "Platform/Signal.hpp"

#include <utility>

namespace tolvin {

// A view model whose views redraw on `objectWillChange`. Like its observers, it lives on
// the main executor.
class ObservableObject {
public:
    Signal<> objectWillChange;

protected:
    ObservableObject() = default;
    ~ObservableObject() = default;
};

// A property of an ObservableObject. Every assignment, also of an equal value, fires the
// owner's `objectWillChange`, then hands the new value to the property's own `publisher`,
// and only then stores, so observers still read the old value inside both. Bound to its
// owner, so neither copyable nor movable.
template<typename T>
class Published {
public:
    explicit Published(ObservableObject& owner, T initial = T {})
        : m_owner(owner)
        , m_value(std::move(initial))
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // This property's own stream of new values (Swift's `$property`); it does not replay
    // the current value on connecting.
    Signal<const T&> publisher;

    const T& get() const { return m_value; }

    void set(T value)
    {
        m_owner.objectWillChange.emit();
        publisher.emit(value);
        m_value = std::move(value);
    }

    Published& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Changes the value in place (an insertion into a list, say), announced like set().
    // The change works on a copy only while someone listens to `publisher`.
    template<typename Change>
    void modify(Change&& change)
    {
        if (!publisher.isEmpty()) {
            T changed = m_value;
            std::forward<Change>(change)(changed);
            set(std::move(changed));
            return;
        }
        m_owner.objectWillChange.emit();
        std::forward<Change>(change)(m_value);
    }

private:
    ObservableObject& m_owner;
    T m_value;
};

} // namespace tolvin
