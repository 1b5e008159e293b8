// A value whose copies share one instance until one of them changes it: copying a large
// map costs a reference count, and the copy that changes first takes its own. Copies may
// live on different threads (each thread its own copy): a shared instance is never
// changed, and one that only this copy holds is no other thread's to read.
#pragma once

#include <memory>
#include <utility>

namespace tolvin {

template <class T>
class CopyOnWrite {
public:
    CopyOnWrite() = default;
    CopyOnWrite(T value) : m_value(std::make_shared<T>(std::move(value))) { }

    const T& get() const
    {
        static const T empty {};
        return m_value ? *m_value : empty;
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }

    // The value to change: this copy's own, taken now when it is shared.
    T& edit()
    {
        if (!m_value)
            m_value = std::make_shared<T>();
        else if (m_value.use_count() != 1)
            m_value = std::make_shared<T>(*m_value);
        return *m_value;
    }

    bool operator==(const CopyOnWrite& other) const { return m_value == other.m_value || get() == other.get(); }

private:
    // Null: the empty value.
    std::shared_ptr<T> m_value;
};

} // namespace tolvin
