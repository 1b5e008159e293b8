// Whether a GObject has been finalized: a weak pointer to it, let go with the watch.
#pragma once

#include <glib-object.h>

namespace tolvin::testing {

class FinalizeWatch {
public:
    explicit FinalizeWatch(gpointer object)
        : m_object(object)
    {
        g_object_add_weak_pointer(G_OBJECT(m_object), &m_object);
    }
    ~FinalizeWatch()
    {
        if (m_object)
            g_object_remove_weak_pointer(G_OBJECT(m_object), &m_object);
    }
    FinalizeWatch(const FinalizeWatch&) = delete;
    FinalizeWatch& operator=(const FinalizeWatch&) = delete;

    bool isFinalized() const { return !m_object; }

private:
    gpointer m_object;
};

} // namespace tolvin::testing
