// The PDF reader's rules over plain values: page text to a snippet, document attributes,
// page labels, the pages an extraction visits and the file-safe names of its images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct PDFDocumentRules {
    PDFDocumentRules() = delete;

    static constexpr size_t snippetLength = 220;
    static constexpr int64_t defaultInspectedPages = 20;

    // Words joined by one blank, at most 220 characters (then "…"); none when blank.
    static std::optional<std::string> normalizedTextSnippet(const std::optional<std::string>& text);
    // The comma-separated pieces, trimmed, blanks dropped.
    static std::vector<std::string> keywords(const std::optional<std::string>& value);
    // The trimmed label, else the page number.
    static std::string pageDisplayLabel(const std::optional<std::string>& label, int64_t pageNumber);
    // Every page for none; else the numbers in first-appearance order, repeats dropped.
    // Throws invalidPageNumber for the first number outside 1…pageCount.
    static std::vector<int64_t> resolveTargetPageNumbers(const std::optional<std::vector<int64_t>>& pageNumbers, int64_t pageCount);
    // The file's name without its extension: letters, marks and digits of any script, "-"
    // and "_" stay, anything else becomes "-"; "pdf" when nothing is left.
    static std::string sanitizedBaseName(const std::filesystem::path& file);
    // "%03d".
    static std::string threeDigits(int64_t number);
};

} // namespace tolvin::desktop
