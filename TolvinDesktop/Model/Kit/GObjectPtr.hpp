// Owns one reference to a GObject (a Pango layout, a GIO file, a GStreamer discoverer).
#pragma once

#include <glib-object.h>

#include <memory>

namespace tolvin::desktop {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace tolvin::desktop
