#include "Render/Controls/SymbolImages.hpp"

#include "Model/Kit/SymbolTable.hpp"
#include "Render/Controls/ContinuousCorners.hpp"

#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

extern "C" void tolvin_desktop_icons_register_resource(void);

namespace tolvin::desktop {

namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* handle) const
    {
        if (handle)
            g_object_unref(handle);
    }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

HandlePtr loadOwn(const SymbolTable::Symbol& symbol)
{
    SymbolImages::registerResources();
    GBytes* bytes = g_resources_lookup_data(SymbolTable::resourceFile(symbol).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!bytes)
        return nullptr;
    gsize size = 0;
    const auto* data = static_cast<const guint8*>(g_bytes_get_data(bytes, &size));
    HandlePtr handle(rsvg_handle_new_from_data(data, size, nullptr));
    g_bytes_unref(bytes);
    return handle;
}

// Adwaita's scalable icon in the first system data folder that has it.
HandlePtr loadAdwaita(const SymbolTable::Symbol& symbol)
{
    for (const gchar* const* folder = g_get_system_data_dirs(); *folder; ++folder) {
        gchar* path = g_build_filename(*folder, "icons", "Adwaita", "scalable", std::string(symbol.context).c_str(),
            (std::string(symbol.iconName) + ".svg").c_str(), nullptr);
        HandlePtr handle(g_file_test(path, G_FILE_TEST_IS_REGULAR) ? rsvg_handle_new_from_file(path, nullptr) : nullptr);
        g_free(path);
        if (handle)
            return handle;
    }
    return nullptr;
}

// Parsed files by icon name, kept for the process (a few dozen small documents). A
// handle is only read after loading, and painters may run on workers, so one lock
// guards the map and each drawing.
struct HandleCache {
    std::mutex mutex;
    std::map<std::string, HandlePtr, std::less<>> handles;

    RsvgHandle* handle(const SymbolTable::Symbol& symbol)
    {
        auto found = handles.find(symbol.iconName);
        if (found == handles.end())
            found = handles.emplace(std::string(symbol.iconName), symbol.isOwn ? loadOwn(symbol) : loadAdwaita(symbol)).first;
        return found->second.get();
    }
};

HandleCache& cache()
{
    static HandleCache instance;
    return instance;
}

} // namespace

void SymbolImages::registerResources()
{
    static std::once_flag once;
    std::call_once(once, [] { tolvin_desktop_icons_register_resource(); });
}

bool SymbolImages::draw(cairo_t* cr, std::string_view symbolName, const Rect& box, const Rgba& color, double radians)
{
    const auto symbol = SymbolTable::symbol(symbolName);
    if (!symbol || box.isNull() || box.isEmpty())
        return false;
    HandleCache& handles = cache();
    const std::lock_guard lock(handles.mutex);
    RsvgHandle* handle = handles.handle(*symbol);
    if (!handle)
        return false;

    cairo_save(cr);
    cairo_translate(cr, box.midX(), box.midY());
    cairo_rotate(cr, radians);
    cairo_translate(cr, -box.width() / 2, -box.height() / 2);
    // The document is drawn inside its viewport; clipped to it, the group (and the mask
    // composited from it) is the symbol's size rather than the whole target's.
    cairo_rectangle(cr, 0, 0, box.width(), box.height());
    cairo_clip(cr);
    cairo_push_group(cr);
    const RsvgRectangle viewport { 0, 0, box.width(), box.height() };
    const bool rendered = rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    setSourceColor(cr, color);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
    return rendered;
}

bool SymbolImages::isAvailable(std::string_view symbolName)
{
    const auto symbol = SymbolTable::symbol(symbolName);
    if (!symbol)
        return false;
    HandleCache& handles = cache();
    const std::lock_guard lock(handles.mutex);
    return handles.handle(*symbol) != nullptr;
}

} // namespace tolvin::desktop
