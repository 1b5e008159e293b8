// PDFs of pages: WebKit prints the page onto one sheet of 0.75 × its size in points (a
// CSS pixel is 0.75 pt), and Poppler draws the first page again onto one page of the
// page's own size in points, so a W × H page gives one W × H pt page.
#pragma once

#include "Platform/Geometry.hpp"

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// The PDF bytes, or absent when printing failed. The completion is dropped unheard once
// `isAlive` has expired.
void printPageToPDF(WebKitWebView* view, const Size& size, std::weak_ptr<bool> isAlive, std::function<void(std::optional<std::string>)> completion);

// The first page of `pdf` drawn onto one page of `size` points; absent when `pdf` cannot
// be read.
std::optional<std::string> redrawFirstPage(std::string_view pdf, const Size& size);

} // namespace tolvin
