// A PDF's objects as qpdf reads them, for PDFDocumentParser: each page's media box, crop
// box and rotation, and the image objects a page's own resources name (forms walked).
//
// This is the one file of the application that includes qpdf. qpdf's headers (its JSON
// class holds a vector of itself) do not compile under clang with libstdc++ 12 in C++20
// mode, so under clang PDFObjectReader.cpp compiles as C++17 (TolvinDesktop/CMakeLists.txt)
// and this header and PDFImageObject.hpp use nothing newer.
#pragma once

#include "Model/Services/PDF/PDFImageObject.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

// A page box in points, y upwards.
struct PDFPageBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

struct PDFPageGeometry {
    PDFPageBox media { 0, 0, 612, 792 };
    // The visible part of the media box (the whole media box without a usable crop box).
    PDFPageBox crop { 0, 0, 612, 792 };
    // 0, 90, 180 or 270.
    int rotation = 0;
};

class PDFObjectReader {
public:
    // None when qpdf cannot read the file or its page tree.
    static std::unique_ptr<PDFObjectReader> open(const std::filesystem::path& path);

    ~PDFObjectReader();
    PDFObjectReader(const PDFObjectReader&) = delete;
    PDFObjectReader& operator=(const PDFObjectReader&) = delete;

    int64_t pageCount() const;
    // `index` counts from 0 and is below pageCount().
    PDFPageGeometry pageGeometry(int64_t index) const;

    // Called with each image object in the order met, none for one that cannot be used (an
    // image mask, no usable size, data no filter undoes, samples in no known colour
    // space); returns whether to go on.
    using ImageVisitor = std::function<bool(std::optional<PDFImageObject>)>;
    // Walks the XObjects of page `index`'s own resources (not those a parent node of the
    // page tree holds), their paths starting with `prefix`. A form on the current path (by
    // object identity) is not entered again, so a form naming itself ends; nor is one
    // nested more than 32 deep, nor, once the page has entered 4096 forms, one walked
    // already by another path. Throws std::exception for a damaged object; what was
    // visited before stands.
    void visitImages(int64_t index, const std::string& prefix, const ImageVisitor& visit) const;

private:
    struct Objects;
    explicit PDFObjectReader(std::unique_ptr<Objects> objects);

    std::unique_ptr<Objects> m_objects;
};

} // namespace tolvin::desktop
