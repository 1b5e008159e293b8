/*
 * Draws an extension label and a symbol on a white bitmap, and can encode the result as PNG. The
 * label is measured at full size, shrunk to fit if needed, and ellipsized when even the smallest
 * size is too wide. A drawing error makes `render` return null, which the PNG function turns into
 * an empty optional.
 */
#include "Render/Painters/FileExtensionBadgePainter.hpp"

#include "Model/Kit/CairoBytes.hpp"
#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Platform/AsciiCase.hpp"
#include "Render/Controls/SymbolImages.hpp"

#include <pango/pangocairo.h>

#include <algorithm>

namespace tolvin::desktop {

namespace {

constexpr double labelPoints = 210;
constexpr double labelMinimumScale = 0.35;
constexpr double labelInset = 72;
constexpr double iconPoints = 86;
constexpr double iconInset = 56;

void drawLabel(cairo_t* cr, const std::string& label)
{
    GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    configurePangoContext(pango_layout_get_context(layout.get()));
    // Pango needs to be told when a layout's context has been changed directly, or it may keep
    // using cached results.
    pango_layout_context_changed(layout.get());
    pango_layout_set_text(layout.get(), label.c_str(), static_cast<int>(label.size()));
    // 1200 less 72 on both sides leaves 1056.
    const double available = FileExtensionBadgePainter::pixelWidth - 2 * labelInset;
    // One line, shrunk as far as 0.35 of its size to fit between the insets.
    double points = labelPoints;
    // The first pass measures at 210 points and the second applies the corrected size. A label
    // 2112 wide is halved to 105 points; one 4224 wide would need 52.5 and stops at 73.5.
    for (int pass = 0; pass < 2; ++pass) {
        const PangoFontDescriptionPtr font = makePangoFontDescription(TextFont { "system-ui", points, 700 });
        pango_layout_set_font_description(layout.get(), font.get());
        PangoRectangle ink {}, logical {};
        pango_layout_get_extents(layout.get(), &ink, &logical);
        const double width = double(logical.width) / PANGO_SCALE;
        if (width <= available || pass == 1)
            break;
        points = std::max(labelPoints * labelMinimumScale, points * available / width);
    }
    // The width is set after measuring, since with it set the extents would describe wrapped or
    // ellipsized text. It also gives the centring its span.
    pango_layout_set_width(layout.get(), static_cast<int>(available * PANGO_SCALE));
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
    PangoRectangle logical {};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double height = double(logical.height) / PANGO_SCALE;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, labelInset, (FileExtensionBadgePainter::pixelHeight - height) / 2);
    pango_cairo_show_layout(cr, layout.get());
}

} // namespace

std::shared_ptr<SnapshotBitmap> FileExtensionBadgePainter::render(const std::string& extensionLabel)
{
    auto bitmap = SnapshotBitmap::create(pixelWidth, pixelHeight, Size { double(pixelWidth), double(pixelHeight) });
    if (!bitmap)
        return nullptr;
    SymbolImages::registerResources();
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawLabel(cr, extensionLabel);
    // The label's case does not matter here: "FOLDER" and "folder" both get the folder symbol.
    const bool folder = ascii::lowercased(extensionLabel) == "folder";
    // The box starts at x = 1200 - 56 - 86 = 1058, so its right edge keeps the same 56 inset as
    // its top.
    const Rect iconBox { Point { pixelWidth - iconInset - iconPoints, iconInset }, Size { iconPoints, iconPoints } };
    SymbolImages::draw(cr, folder ? "folder.fill" : "doc", iconBox, Rgba { 0, 0, 0, 0.9 });
    // Read before the context is destroyed, as the status belongs to it.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(bitmap->surface());
    return status == CAIRO_STATUS_SUCCESS ? bitmap : nullptr;
}

std::optional<std::string> FileExtensionBadgePainter::makeFileExtensionThumbnailPNG(const std::string& extensionLabel)
{
    const auto bitmap = render(extensionLabel);
    if (!bitmap)
        return std::nullopt;
    return encodePNG(bitmap->surface());
}

} // namespace tolvin::desktop
