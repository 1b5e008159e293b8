// What reading a PDF can fail with; `what()` is the English description shown to the user
// (an alert line after a drop, a tool failure's message).
#pragma once

#include "Platform/Error.hpp"

#include <cstdint>
#include <string>

namespace tolvin::desktop {

class PDFDocumentParserError : public Error {
public:
    enum class Kind {
        unreadableDocument,
        emptyDocument,
        invalidPageNumber,
        invalidRenderLongestSide,
        invalidEmbeddedImageLimit,
        renderFailed,
        imageEncodingFailed,
        importResourceFailed,
    };

    // "Could not open PDF at <path>."
    static PDFDocumentParserError unreadableDocument(const std::string& path);
    // "PDF at <path> has no pages."
    static PDFDocumentParserError emptyDocument(const std::string& path);
    static PDFDocumentParserError invalidPageNumber(int64_t requested, int64_t pageCount);
    static PDFDocumentParserError invalidRenderLongestSide(int64_t value);
    static PDFDocumentParserError invalidEmbeddedImageLimit(int64_t value);
    static PDFDocumentParserError renderFailed(int64_t pageNumber);
    static PDFDocumentParserError imageEncodingFailed(int64_t pageNumber);
    // Raised by the callers that store the parser's images as project resources.
    static PDFDocumentParserError importResourceFailed(const std::string& name);

    Kind kind() const { return m_kind; }

private:
    PDFDocumentParserError(Kind kind, const std::string& description) : Error(description), m_kind(kind) { }

    Kind m_kind;
};

} // namespace tolvin::desktop
