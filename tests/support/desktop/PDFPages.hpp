// The pages of a PDF as Poppler reads them (the library other programs open our exports
// with): each page's size in points, rounded, and its text.
#pragma once

#include "Platform/Geometry.hpp"

#include <poppler.h>

#include <cmath>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

struct PDFPageRead {
    Size size;
    std::string text;
};

// None when Poppler cannot open the data.
inline std::vector<PDFPageRead> readPDFPages(const std::string& pdf)
{
    GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
    PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    g_bytes_unref(bytes);
    std::vector<PDFPageRead> pages;
    if (!document)
        return pages;
    for (int index = 0; index < poppler_document_get_n_pages(document); ++index) {
        PopplerPage* page = poppler_document_get_page(document, index);
        double width = 0;
        double height = 0;
        poppler_page_get_size(page, &width, &height);
        gchar* text = poppler_page_get_text(page);
        pages.push_back({ { std::round(width), std::round(height) }, text ? text : "" });
        g_free(text);
        g_object_unref(page);
    }
    g_object_unref(document);
    return pages;
}

} // namespace tolvin::desktop::testing
