/*
 * Ranks the application's windows, then renders them in that order until one yields an image.
 * Rendering goes from widget to GDK texture to Cairo surface to RasterImage, and a failure on the
 * way moves on to the next window.
 */
#include "UI/App/WindowCapture.hpp"

#include "Render/Snapshot/SnapshotImageEncoder.hpp"
#include "UI/Kit/WidgetCapture.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

namespace tolvin::desktop {

namespace {

// A window without a surface counts as not minimised; the caller's mapped test is what rules it
// out.
bool isMinimised(Gtk::Window& window)
{
    GdkSurface* surface = window.get_surface() ? window.get_surface()->gobj() : nullptr;
    return surface && GDK_IS_TOPLEVEL(surface) && (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED);
}

} // namespace

std::vector<Gtk::Window*> WindowCapture::captureCandidateWindows(Gtk::Application& application)
{
    std::vector<Gtk::Window*> candidates;
    // The active window comes first without further tests, so a dialog the user works
    // in is what is pictured.
    if (Gtk::Window* active = application.get_active_window())
        candidates.push_back(active);
    for (Gtk::Window* window : application.get_windows()) {
        // The active window is listed again by the application, so it is skipped here. With
        // windows A, B and C, all visible, and B active, the result is B, A, C.
        if (!window || std::find(candidates.begin(), candidates.end(), window) != candidates.end())
            continue;
        if (window->get_mapped() && !isMinimised(*window) && window->get_opacity() > 0)
            candidates.push_back(window);
    }
    return candidates;
}

std::optional<RasterImage> WindowCapture::captureMainWindowImage(Gtk::Application& application)
{
    for (Gtk::Window* window : captureCandidateWindows(application)) {
        Glib::RefPtr<Gdk::Texture> texture;
        try {
            texture = WidgetCapture::texture(*window, std::max(window->get_scale_factor(), 1));
        } catch (const std::exception&) {
            continue;
        }
        const int width = texture->get_width();
        const int height = texture->get_height();
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            continue;
        // The download writes to the pixel memory directly, so Cairo must finish pending drawing
        // before it and be told of the change after it. The texture's default download format
        // matches ARGB32.
        cairo_surface_flush(surface.get());
        gdk_texture_download(texture->gobj(), cairo_image_surface_get_data(surface.get()), cairo_image_surface_get_stride(surface.get()));
        cairo_surface_mark_dirty(surface.get());
        RasterImage image = rasterImageFromSurface(surface.get());
        // A zero width means the conversion gave no picture, so the next candidate is tried.
        if (image.width > 0)
            return image;
    }
    return std::nullopt;
}

double WindowCapture::mainScreenScale()
{
    const auto display = Gdk::Display::get_default();
    if (!display)
        return 2;
    const auto monitors = display->get_monitors();
    if (!monitors || monitors->get_n_items() == 0)
        return 2;
    const auto monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(0));
    // The scale is at least 1; the fallback of 2 also covers a list item that is not a monitor.
    return monitor ? std::max(monitor->get_scale_factor(), 1) : 2;
}

} // namespace tolvin::desktop
