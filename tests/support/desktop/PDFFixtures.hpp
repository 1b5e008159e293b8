// PDFs made by the tests themselves: whole documents drawn with cairo-pdf (text, labels,
// attributes, page sizes), and documents put together object by object with qpdf (page
// boxes and rotation, image objects with any dictionary, forms, colour spaces). Nothing
// here is a committed file.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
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
inline void setPageLabels(const std::filesystem::path& path, const std::string& nums)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    pdf.getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [" + nums + "] >>"));
    const std::filesystem::path rewritten = path.string() + ".labelled";
    {
        QPDFWriter writer(pdf, rewritten.c_str());
        writer.write();
    }
    std::filesystem::rename(rewritten, path);
}

// A document assembled from objects; pages are added in order.
class QPDFDocumentBuilder {
public:
    QPDFDocumentBuilder() { m_pdf.emptyPDF(); }

    QPDF& pdf() { return m_pdf; }

    QPDFObjectHandle object(const std::string& text) { return QPDFObjectHandle::parse(text); }

    // A stream of `data` (stored as given) with the dictionary entries of `dictionary`.
    QPDFObjectHandle stream(const std::string& dictionary, const std::string& data)
    {
        QPDFObjectHandle made = QPDFObjectHandle::newStream(&m_pdf, data);
        QPDFObjectHandle entries = object(dictionary);
        for (const auto& key : entries.getKeys())
            made.getDict().replaceKey(key, entries.getKey(key));
        return made;
    }

    // A stream whose stored bytes are `encoded` already, under `filter` (a name or an array).
    QPDFObjectHandle encodedStream(const std::string& dictionary, const std::string& encoded, const std::string& filter)
    {
        QPDFObjectHandle made = QPDFObjectHandle::newStream(&m_pdf);
        made.replaceStreamData(encoded, object(filter), QPDFObjectHandle::newNull());
        QPDFObjectHandle entries = object(dictionary);
        for (const auto& key : entries.getKeys())
            made.getDict().replaceKey(key, entries.getKey(key));
        return made;
    }

    // An image XObject of raw samples.
    QPDFObjectHandle image(int width, int height, const std::string& colorSpace, int bits, const std::string& samples,
        const std::string& extra = "")
    {
        return stream("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height)
                + " /ColorSpace " + colorSpace + " /BitsPerComponent " + std::to_string(bits) + " " + extra + " >>",
            samples);
    }

    // A page of `width` × `height` with `dictionary` entries (/Resources, /Rotate, …),
    // drawing `content`.
    QPDFObjectHandle page(double width, double height, const std::string& content = "", const std::map<std::string, QPDFObjectHandle>& entries = {})
    {
        QPDFObjectHandle page = object("<< /Type /Page /MediaBox [0 0 " + number(width) + " " + number(height) + "] >>");
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&m_pdf, content));
        for (const auto& [key, value] : entries)
            page.replaceKey(key, value);
        QPDFObjectHandle indirect = m_pdf.makeIndirectObject(page);
        QPDFPageDocumentHelper(m_pdf).addPage(QPDFPageObjectHelper(indirect), false);
        return indirect;
    }

    // Resources naming XObjects: { "/Im0", stream }, ….
    QPDFObjectHandle xObjectResources(const std::vector<std::pair<std::string, QPDFObjectHandle>>& xObjects)
    {
        QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
        for (const auto& [name, value] : xObjects)
            names.replaceKey(name, value);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", names);
        return resources;
    }

    void write(const std::filesystem::path& path)
    {
        QPDFWriter writer(m_pdf, path.c_str());
        writer.setStaticID(true);
        writer.write();
    }

private:
    static std::string number(double value)
    {
        std::string text = std::to_string(value);
        return text;
    }

    QPDF m_pdf;
};

} // namespace tolvin::desktop::testing
