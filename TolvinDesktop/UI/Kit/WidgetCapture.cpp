/*
 * Renders a mapped widget into a texture through its window's own renderer, and saves such a
 * texture as PNG. The widget's drawing is first recorded as a render node, which the renderer then
 * turns into pixels. writePNG builds on texture, so the errors thrown there pass through it too.
 */
#include "UI/Kit/WidgetCapture.hpp"

#include "Platform/Error.hpp"

#include <gtk/gtk.h>

namespace tolvin::desktop {

Glib::RefPtr<Gdk::Texture> WidgetCapture::texture(Gtk::Widget& widget, int scale)
{
    const int width = widget.get_width();
    const int height = widget.get_height();
    Gtk::Native* native = widget.get_native();
    if (!widget.get_mapped() || !native || width <= 0 || height <= 0 || scale < 1)
        throw Error("The widget is not on screen, so it cannot be captured.");
    GskRenderer* renderer = gtk_native_get_renderer(native->gobj());
    if (!renderer)
        throw Error("The widget's window has no renderer, so it cannot be captured.");

    GdkPaintable* paintable = gtk_widget_paintable_new(widget.gobj());
    GtkSnapshot* snapshot = gtk_snapshot_new();
    // The scale has to be on the snapshot before the widget is drawn into it, as it applies only
    // to what is added later.
    if (scale != 1)
        gtk_snapshot_scale(snapshot, float(scale), float(scale));
    gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width, height);
    g_object_unref(paintable);
    // This also frees the snapshot; the node is null when nothing was recorded.
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    if (!node)
        throw Error("The widget drew nothing, so it cannot be captured.");
    // A widget of 200 by 100 at scale 2 needs a viewport of 400 by 200 to hold the enlarged
    // drawing.
    const graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width * scale), static_cast<float>(height * scale));
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &viewport);
    gsk_render_node_unref(node);
    return Glib::wrap(texture);
}

void WidgetCapture::writePNG(Gtk::Widget& widget, const std::filesystem::path& file)
{
    const auto picture = texture(widget);
    if (!picture->save_to_png(file.string()))
        throw Error("Could not write the picture to " + file.string() + ".");
}

} // namespace tolvin::desktop
