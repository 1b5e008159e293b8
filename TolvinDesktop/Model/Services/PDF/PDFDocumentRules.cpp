/*
 * Holds the text and page-number rules of PDF reading, apart from any PDF library: cleaning
 * snippets, splitting keywords, choosing labels and target pages, and forming names. The functions
 * work on their arguments alone and keep no state, so they can be called in any order. Missing or
 * blank input gets a defined fallback, while a page number outside the document throws.
 */
#include "Model/Services/PDF/PDFDocumentRules.hpp"

#include "Model/Services/PDF/PDFDocumentParserError.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cstdio>

namespace tolvin::desktop {

namespace {

bool isBreakOrBlank(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || unicode::generalCategory(c) == unicode::GeneralCategory::separator;
}

// Marks are kept along with letters so that a combining accent is not cut from its base letter.
bool keepsInName(char32_t c)
{
    if (c == '-' || c == '_')
        return true;
    const auto category = unicode::generalCategory(c);
    return category == unicode::GeneralCategory::letter || category == unicode::GeneralCategory::mark
        || category == unicode::GeneralCategory::number;
}

std::string trimmedOf(std::string_view text, std::string_view characters)
{
    const size_t first = text.find_first_not_of(characters);
    // Without this return, text made up only of trimmed characters would pass `npos` to `substr`,
    // which throws.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(characters) - first + 1));
}

} // namespace

// Each run of breaks and blanks becomes one space, because `flush` ignores an empty word: "a \n b"
// gives "a b". Absent or blank text gives no snippet.
std::optional<std::string> PDFDocumentRules::normalizedTextSnippet(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    std::string joined;
    std::string word;
    const auto flush = [&] {
        if (word.empty())
            return;
        if (!joined.empty())
            joined += ' ';
        joined += word;
        word.clear();
    };
    for (const auto& codePoint : unicode::CodePoints(*text)) {
        if (isBreakOrBlank(codePoint.value))
            flush();
        else
            word += codePoint.bytes;
    }
    // The last word usually has no break after it, so it is still waiting here.
    flush();
    joined = unicode::trimmingWhitespace(joined);
    if (joined.empty())
        return std::nullopt;
    if (unicode::graphemeCount(joined) <= snippetLength)
        return joined;
    // The limit counts graphemes, not bytes, and the ellipsis comes on top of it.
    return unicode::prefixGraphemes(joined, snippetLength) + "\u2026";
}

std::vector<std::string> PDFDocumentRules::keywords(const std::optional<std::string>& value)
{
    std::vector<std::string> result;
    if (!value)
        return result;
    size_t start = 0;
    while (start <= value->size()) {
        // With no comma left, `find` returns `npos` and `min` turns it into the end of the text.
        // For "a, b" the second piece runs from 2 to 4, then `start` becomes 5 and the loop ends.
        const size_t comma = std::min(value->find(',', start), value->size());
        std::string piece = unicode::trimmingWhitespace(std::string_view(*value).substr(start, comma - start));
        if (!piece.empty())
            result.push_back(std::move(piece));
        start = comma + 1;
    }
    return result;
}

std::string PDFDocumentRules::pageDisplayLabel(const std::optional<std::string>& label, int64_t pageNumber)
{
    if (auto trimmed = unicode::trimmedUnlessBlank(label))
        return *trimmed;
    return std::to_string(pageNumber);
}

// An absent list means every page, but an empty list yields no pages. Repeats keep their first
// place, so 3, 1, 3 becomes 3, 1.
std::vector<int64_t> PDFDocumentRules::resolveTargetPageNumbers(const std::optional<std::vector<int64_t>>& pageNumbers, int64_t pageCount)
{
    std::vector<int64_t> result;
    if (!pageNumbers) {
        for (int64_t page = 1; page <= pageCount; ++page)
            result.push_back(page);
        return result;
    }
    for (const int64_t page : *pageNumbers) {
        if (page < 1 || page > pageCount)
            throw PDFDocumentParserError::invalidPageNumber(page, pageCount);
        if (std::find(result.begin(), result.end(), page) == result.end())
            result.push_back(page);
    }
    return result;
}

// Each unsuitable code point becomes its own hyphen, and the ends are trimmed afterwards: "Report
// (v2).pdf" gives "Report--v2". A name with nothing left falls back to "pdf".
std::string PDFDocumentRules::sanitizedBaseName(const std::filesystem::path& file)
{
    const std::string stem = unicode::trimmingWhitespace(file.stem().string());
    if (stem.empty())
        return "pdf";
    std::string name;
    for (const auto& codePoint : unicode::CodePoints(stem)) {
        if (keepsInName(codePoint.value) && codePoint.value != 0xFFFD)
            name += codePoint.bytes;
        else
            name += '-';
    }
    name = trimmedOf(name, "-_");
    return name.empty() ? "pdf" : name;
}

// Three is a minimum width: 7 gives "007" and 1234 stays "1234". The buffer has room for any
// 64-bit value.
std::string PDFDocumentRules::threeDigits(int64_t number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%03lld", static_cast<long long>(number));
    return buffer;
}

} // namespace tolvin::desktop
