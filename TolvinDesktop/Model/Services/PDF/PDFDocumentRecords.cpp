/*
 * Turns page summaries, document summaries and image occurrences into JSON and back, and works out
 * which pages an extracted image appears on. Each `toJSON` and its `fromJSON` share the same
 * literal keys, so a key renamed on one side must be renamed on the other.
 */
#include "Model/Services/PDF/PDFDocumentRecords.hpp"

#include "Platform/JsonCoding.hpp"

#include <algorithm>

namespace tolvin::desktop {

AnyCodableValue PDFPageSummary::toJSON() const
{
    return JsonKeyedWriter()
        .encode("page_number", pageNumber)
        .encode("label", label)
        .encode("width", width)
        .encode("height", height)
        .encode("rotation", rotation)
        .encodeIfPresent("text_snippet", textSnippet)
        .finish();
}

// The values fill the struct by position, in the order its fields are declared. Swapping `width`
// and `height` in the header would still compile, yet exchange the two on reading.
PDFPageSummary PDFPageSummary::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<int64_t>("page_number"), reader.decode<std::string>("label"), reader.decode<double>("width"),
        reader.decode<double>("height"), reader.decode<int64_t>("rotation"), reader.decodeIfPresent<std::string>("text_snippet") };
}

// Only the title, author and subject may be left out; `fromJSON` reads the other keys as required,
// the keyword list among them.
AnyCodableValue PDFDocumentSummary::toJSON() const
{
    return JsonKeyedWriter()
        .encode("resolved_path", resolvedPath)
        .encode("file_name", fileName)
        .encodeIfPresent("title", title)
        .encodeIfPresent("author", author)
        .encodeIfPresent("subject", subject)
        .encode("keywords", keywords)
        .encode("page_count", pageCount)
        .encode("returned_page_count", returnedPageCount)
        .encode("omitted_page_count", omittedPageCount)
        .encode("pages", pages)
        .finish();
}

// Filled by position like the page summary; the three neighbouring counts share a type, so the
// compiler would not notice a changed order.
PDFDocumentSummary PDFDocumentSummary::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<std::string>("resolved_path"), reader.decode<std::string>("file_name"),
        reader.decodeIfPresent<std::string>("title"), reader.decodeIfPresent<std::string>("author"),
        reader.decodeIfPresent<std::string>("subject"), reader.decode<std::vector<std::string>>("keywords"),
        reader.decode<int64_t>("page_count"), reader.decode<int64_t>("returned_page_count"),
        reader.decode<int64_t>("omitted_page_count"), reader.decode<std::vector<PDFPageSummary>>("pages") };
}

AnyCodableValue PDFEmbeddedImageOccurrence::toJSON() const
{
    return JsonKeyedWriter().encode("page_number", pageNumber).encode("resource_path", resourcePath).finish();
}

PDFEmbeddedImageOccurrence PDFEmbeddedImageOccurrence::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<int64_t>("page_number"), reader.decode<std::string>("resource_path") };
}

std::vector<int64_t> PDFEmbeddedImage::pageNumbers() const
{
    std::vector<int64_t> pages;
    for (const auto& occurrence : occurrences)
        pages.push_back(occurrence.pageNumber);
    // Sorting comes first because `std::unique` drops only adjacent repeats: pages 3, 1, 3 become
    // 1, 3, 3 and then 1, 3.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

} // namespace tolvin::desktop
