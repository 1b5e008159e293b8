// How a stored background style is read (loading a board and changes made outside).
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::optional<CanvasBackgroundStyle> CanvasViewModel::backgroundStyleFromPersistedValue(std::string_view value)
{
    if (const auto exact = fromRawValue<CanvasBackgroundStyle>(value))
        return exact;
    const std::string normalized = ascii::lowercased(unicode::trimmingWhitespace(value));
    if (normalized == "grid")
        return CanvasBackgroundStyle::grid;
    if (normalized == "dots")
        return CanvasBackgroundStyle::dots;
    if (normalized == "plain")
        return CanvasBackgroundStyle::plain;
    return std::nullopt;
}

} // namespace tolvin::desktop
