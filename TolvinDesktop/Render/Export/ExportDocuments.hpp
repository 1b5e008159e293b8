// The files an export writes, made from rendered pages: PNG data of a bitmap, a one-page
// PDF of a bitmap at its point size, and the pages of several PDF documents joined into
// one. Pure Cairo and Poppler; safe on any one thread at a time.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// The bitmap as PNG; none when it cannot be encoded.
std::optional<std::string> pngData(const SnapshotBitmap& bitmap);

// One page exactly the bitmap's point size (its pixel size where it has none), the bitmap
// filling it; none when the page cannot be made.
std::optional<std::string> pdfPageData(const SnapshotBitmap& bitmap);

// Every page of every document, in order, each at its own size, printed into one new
// document (data that does not open as PDF is skipped); none when no page remains.
std::optional<std::string> combinePDFPages(const std::vector<std::string>& documents);

// The number of pages of a PDF; none when it does not open.
std::optional<int> pdfPageCount(const std::string& document);

} // namespace tolvin::desktop
