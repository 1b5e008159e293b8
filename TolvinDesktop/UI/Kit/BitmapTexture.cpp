#include "UI/Kit/BitmapTexture.hpp"

namespace tolvin::desktop {

GdkTexture* newBitmapTexture(const SharedSnapshotBitmap& bitmap)
{
    bitmap->flush();
    const gsize size = static_cast<gsize>(bitmap->stride()) * static_cast<gsize>(bitmap->pixelHeight());
    GBytes* bytes = g_bytes_new_with_free_func(bitmap->pixels(), size,
        [](gpointer held) { delete static_cast<SharedSnapshotBitmap*>(held); }, new SharedSnapshotBitmap(bitmap));
    GdkTexture* texture = gdk_memory_texture_new(bitmap->pixelWidth(), bitmap->pixelHeight(), GDK_MEMORY_DEFAULT, bytes,
        static_cast<gsize>(bitmap->stride()));
    g_bytes_unref(bytes);
    return texture;
}

bool drawsWithCairoRenderer(GtkWidget* widget)
{
    GtkNative* native = gtk_widget_get_native(widget);
    GskRenderer* renderer = native ? gtk_native_get_renderer(native) : nullptr;
    return renderer && GSK_IS_CAIRO_RENDERER(renderer);
}

// The node records a paint of the surface (a reference; Cairo copies the pixels only if
// the bitmap is drawn into again while the node lives), which the renderer replays.
GskRenderNode* newBitmapCairoNode(const SharedSnapshotBitmap& bitmap)
{
    const float width = float(bitmap->pixelWidth());
    const float height = float(bitmap->pixelHeight());
    // A pixel of the bitmap's edge repeated around it, as a texture node samples it.
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(-1, -1, width + 2, height + 2);
    GskRenderNode* node = gsk_cairo_node_new(&bounds);
    if (width <= 0 || height <= 0)
        return node;
    bitmap->flush();
    cairo_t* cr = gsk_cairo_node_get_draw_context(node);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(bitmap->surface());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint(cr);
    cairo_destroy(cr);
    return node;
}

void appendBitmapCairoNode(GtkSnapshot* snapshot, GskRenderNode* node, const SharedSnapshotBitmap& bitmap, const graphene_rect_t& area)
{
    if (bitmap->pixelWidth() <= 0 || bitmap->pixelHeight() <= 0)
        return;
    gtk_snapshot_push_clip(snapshot, &area);
    gtk_snapshot_save(snapshot);
    gtk_snapshot_translate(snapshot, &area.origin);
    gtk_snapshot_scale(snapshot, area.size.width / float(bitmap->pixelWidth()), area.size.height / float(bitmap->pixelHeight()));
    gtk_snapshot_append_node(snapshot, node);
    gtk_snapshot_restore(snapshot);
    gtk_snapshot_pop(snapshot);
}

} // namespace tolvin::desktop
