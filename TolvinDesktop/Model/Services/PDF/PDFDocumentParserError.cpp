/*
 * Pairs each way that reading a PDF can fail with a kind, which code can branch on, and a finished
 * English sentence carrying the path, page or value concerned. The constructor is private, so
 * callers go through these factories and cannot match a kind with the wrong wording.
 */
#include "Model/Services/PDF/PDFDocumentParserError.hpp"

namespace tolvin::desktop {

PDFDocumentParserError PDFDocumentParserError::unreadableDocument(const std::string& path)
{
    return { Kind::unreadableDocument, "Could not open PDF at " + path + "." };
}

PDFDocumentParserError PDFDocumentParserError::emptyDocument(const std::string& path)
{
    return { Kind::emptyDocument, "PDF at " + path + " has no pages." };
}

// Page 9 of a five-page file gives "Requested page 9 is out of range for a 5-page PDF."
PDFDocumentParserError PDFDocumentParserError::invalidPageNumber(int64_t requested, int64_t pageCount)
{
    return { Kind::invalidPageNumber,
        "Requested page " + std::to_string(requested) + " is out of range for a " + std::to_string(pageCount) + "-page PDF." };
}

// The limits are spelled out in the text, so changing `minimumLongestSide` or `maximumLongestSide`
// in the parser means changing this sentence too.
PDFDocumentParserError PDFDocumentParserError::invalidRenderLongestSide(int64_t value)
{
    return { Kind::invalidRenderLongestSide, "longest_side_px must be between 256 and 4096. Received " + std::to_string(value) + "." };
}

PDFDocumentParserError PDFDocumentParserError::invalidEmbeddedImageLimit(int64_t value)
{
    return { Kind::invalidEmbeddedImageLimit, "max_images must be >= 1 when provided. Received " + std::to_string(value) + "." };
}

PDFDocumentParserError PDFDocumentParserError::renderFailed(int64_t pageNumber)
{
    return { Kind::renderFailed, "Could not render PDF page " + std::to_string(pageNumber) + "." };
}

PDFDocumentParserError PDFDocumentParserError::imageEncodingFailed(int64_t pageNumber)
{
    return { Kind::imageEncodingFailed, "Could not encode rendered image for PDF page " + std::to_string(pageNumber) + "." };
}

PDFDocumentParserError PDFDocumentParserError::importResourceFailed(const std::string& name)
{
    return { Kind::importResourceFailed, "Could not save rendered PDF page image for " + name + "." };
}

} // namespace tolvin::desktop
