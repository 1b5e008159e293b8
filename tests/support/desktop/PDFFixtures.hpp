// PDFs made by the tests themselves: whole documents drawn with cairo-pdf (text, labels,
// attributes, page sizes), and documents put together object by object with qpdf (page
// boxes and rotation, image objects with any dictionary, forms, colour spaces). Nothing
// here is a committed file. The qpdf parts are in PDFFixtures.cpp, behind handles of our
// own: qpdf's headers compile under clang only as C++17 (see
// TolvinDesktop/Model/Services/PDF/PDFObjectReader.hpp), so this header uses nothing newer.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop::testing {

// One page drawn by cairo-pdf.
struct CairoPage {
    double width = 612;
    double height = 792;
    // Drawn at the top left, one line each.
    std::vector<std::string> lines {};
};

struct CairoDocument {
    std::vector<CairoPage> pages;
    std::map<cairo_pdf_metadata_t, std::string> metadata {};
};

inline void writeCairoPDF(const std::filesystem::path& path, const CairoDocument& document)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), document.pages.front().width, document.pages.front().height);
    for (const auto& [key, value] : document.metadata)
        cairo_pdf_surface_set_metadata(surface, key, value.c_str());
    cairo_t* context = cairo_create(surface);
    for (const auto& page : document.pages) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_set_font_size(context, 14);
        double y = 40;
        for (const auto& line : page.lines) {
            cairo_move_to(context, 40, y);
            cairo_show_text(context, line.c_str());
            y += 30;
        }
        cairo_show_page(context);
    }
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

// Rewrites the document with the page-label number tree `nums` ("0 << /S /D >> 1 << /P (iv) >>").
void setPageLabels(const std::filesystem::path& path, const std::string& nums);

// Writes `path`'s document to `rewritten` with the entry `key` of its first page's resources
// set to the object `text` ("<< /CS0 /CS0 >>").
void rewriteFirstPageResource(const std::filesystem::path& path, const std::filesystem::path& rewritten, const std::string& key,
    const std::string& text);

// `bytes` compressed as FlateDecode expects.
std::string deflated(const std::string& bytes);

// One object of a document being assembled: a handle, as qpdf's (copies name the same
// object), with the few of qpdf's operations the tests use under their qpdf names.
class PDFObject {
public:
    static PDFObject parse(const std::string& text);
    static PDFObject newInteger(long long value);
    static PDFObject newArray();

    PDFObject getKey(const std::string& key) const;
    void replaceKey(const std::string& key, const PDFObject& value);
    // A stream's dictionary.
    PDFObject getDict() const;
    void appendItem(const PDFObject& item);

    struct Handle;
    explicit PDFObject(std::shared_ptr<Handle> handle);
    const Handle& handle() const { return *m_handle; }

private:
    std::shared_ptr<Handle> m_handle;
};

// A document assembled from objects; pages are added in order.
class PDFDocumentBuilder {
public:
    PDFDocumentBuilder();
    ~PDFDocumentBuilder();
    PDFDocumentBuilder(const PDFDocumentBuilder&) = delete;
    PDFDocumentBuilder& operator=(const PDFDocumentBuilder&) = delete;

    PDFObject object(const std::string& text) { return PDFObject::parse(text); }

    // A stream of `data` (stored as given) with the dictionary entries of `dictionary`.
    PDFObject stream(const std::string& dictionary, const std::string& data);

    // A stream whose stored bytes are `encoded` already, under `filter` (a name or an array).
    PDFObject encodedStream(const std::string& dictionary, const std::string& encoded, const std::string& filter);

    // An image XObject of raw samples.
    PDFObject image(int width, int height, const std::string& colorSpace, int bits, const std::string& samples,
        const std::string& extra = "")
    {
        return stream("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height)
                + " /ColorSpace " + colorSpace + " /BitsPerComponent " + std::to_string(bits) + " " + extra + " >>",
            samples);
    }

    // A page of `width` × `height` with `dictionary` entries (/Resources, /Rotate, …),
    // drawing `content`.
    PDFObject page(double width, double height, const std::string& content = "", const std::map<std::string, PDFObject>& entries = {});

    // Resources naming XObjects: { "/Im0", stream }, ….
    PDFObject xObjectResources(const std::vector<std::pair<std::string, PDFObject>>& xObjects);

    void write(const std::filesystem::path& path);

private:
    struct Document;
    std::unique_ptr<Document> m_document;
};

} // namespace tolvin::desktop::testing
