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

} // namespace tolvin::desktop
