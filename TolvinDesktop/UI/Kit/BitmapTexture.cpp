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
GskRenderNode* newBitmapCairoNode(const SharedSnapshotBitmap& bitmap, const graphene_rect_t& area)
{
    GskRenderNode* node = gsk_cairo_node_new(&area);
    if (area.size.width <= 0 || area.size.height <= 0)
        return node;
    bitmap->flush();
    cairo_t* cr = gsk_cairo_node_get_draw_context(node);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(bitmap->surface());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, bitmap->pixelWidth() / area.size.width, bitmap->pixelHeight() / area.size.height);
    cairo_matrix_translate(&matrix, -area.origin.x, -area.origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_rectangle(cr, area.origin.x, area.origin.y, area.size.width, area.size.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    return node;
}

} // namespace tolvin::desktop
