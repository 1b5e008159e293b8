/*
 * Turns a rendered bitmap into PNG bytes or a one-page PDF, and redraws the pages of existing PDF
 * documents into a new one. Cairo streams PDF output into a string local to each function, and
 * that string is complete only once the surface is finished. Both PDF writers therefore release
 * their drawing context first and then end in the same helper, which checks the surface before
 * handing the bytes back.
 */
#include "Render/Export/ExportDocuments.hpp"

#include "Model/Kit/CairoBytes.hpp"

#include <cairo-pdf.h>
#include <glib.h>
#include <poppler.h>

#include <memory>

namespace tolvin::desktop {

namespace {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Document = std::unique_ptr<PopplerDocument, ObjectRelease>;

// Opens a copy of the bytes (Poppler reads them as long as the document lives).
Document openPDF(const std::string& data)
{
    if (data.empty())
        return nullptr;
    GBytes* bytes = g_bytes_new(data.data(), data.size());
    Document document(poppler_document_new_from_bytes(bytes, nullptr, nullptr));
    // The document holds its own reference to the bytes, so this gives up only the local one;
    // after a failed open it frees the copy.
    g_bytes_unref(bytes);
    return document;
}

// Ends the PDF surface and hands back its bytes; none when Cairo reports an error.
std::optional<std::string> finished(Surface surface, const std::string& bytes)
{
    // Finishing writes the rest of the PDF through the stream, so the status and the bytes are
    // final only after it.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS || bytes.empty())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> pngData(const SnapshotBitmap& bitmap)
{
    bitmap.flush();
    return encodePNG(bitmap.surface());
}

std::optional<std::string> pdfPageData(const SnapshotBitmap& bitmap)
{
    // Both sides must be positive for the point size to count. An 800 × 600 pixel bitmap of 400 ×
    // 300 points gives a 400 × 300 page drawn at 0.5; without a point size the page is 800 × 600,
    // drawn at 1.
    const Size points = bitmap.pointSize().width > 0 && bitmap.pointSize().height > 0
        ? bitmap.pointSize()
        : Size { double(bitmap.pixelWidth()), double(bitmap.pixelHeight()) };
    if (bitmap.pixelWidth() < 1 || bitmap.pixelHeight() < 1)
        return std::nullopt;
    bitmap.flush();
    std::string bytes;
    // Declared after the string so that an early return destroys the surface first, since
    // destroying it can still append bytes.
    Surface surface(cairo_pdf_surface_create_for_stream(appendCairoBytes, &bytes, points.width, points.height));
    {
        Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), points.width / bitmap.pixelWidth(), points.height / bitmap.pixelHeight());
        cairo_set_source_surface(cr.get(), bitmap.surface(), 0, 0);
        cairo_paint(cr.get());
        cairo_show_page(cr.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            return std::nullopt;
    }
    return finished(std::move(surface), bytes);
}

std::optional<std::string> combinePDFPages(const std::vector<std::string>& documents)
{
    std::string bytes;
    // The first page sets its own size before anything is drawn.
    Surface surface(cairo_pdf_surface_create_for_stream(appendCairoBytes, &bytes, 1, 1));
    Context cr(cairo_create(surface.get()));
    int pages = 0;
    for (const auto& data : documents) {
        const Document document = openPDF(data);
        if (!document)
            continue;
        const int count = poppler_document_get_n_pages(document.get());
        for (int index = 0; index < count; ++index) {
            std::unique_ptr<PopplerPage, ObjectRelease> page(poppler_document_get_page(document.get(), index));
            if (!page)
                continue;
            double width = 0;
            double height = 0;
            poppler_page_get_size(page.get(), &width, &height);
            if (!(width > 0 && height > 0))
                continue;
            // Cairo takes a new page size only before anything is drawn on the page, so this
            // precedes the rendering.
            cairo_pdf_surface_set_size(surface.get(), width, height);
            // Keeps the transform and clip Poppler sets for one page from carrying over to the
            // next.
            cairo_save(cr.get());
            poppler_page_render_for_printing(page.get(), cr.get());
            cairo_restore(cr.get());
            cairo_show_page(cr.get());
            ++pages;
        }
    }
    // A context keeps its first error, so one check after the loop covers all pages; it must be
    // read before the context is released.
    const bool drawn = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
    cr.reset();
    if (pages == 0 || !drawn)
        return std::nullopt;
    return finished(std::move(surface), bytes);
}

std::optional<int> pdfPageCount(const std::string& document)
{
    const Document opened = openPDF(document);
    if (!opened)
        return std::nullopt;
    return poppler_document_get_n_pages(opened.get());
}

} // namespace tolvin::desktop
