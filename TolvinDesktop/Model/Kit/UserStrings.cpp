/*
 * Swaps whole user-visible texts for their Linux wording by searching a small fixed table from the
 * top.
 */
#include "Model/Kit/UserStrings.hpp"

#include <array>
#include <utility>

namespace tolvin::desktop {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> table { {
    { "Show in Finder", "Show in File Manager" },
    { "Reveal in Finder", "Reveal in File Manager" },
    { "Reveal the selected card resources in Finder.", "Reveal the selected card resources in the file manager." },
    { "The project folder could not be renamed. The new name might already be in use, or the folder may have been moved or deleted in Finder.",
        "The project folder could not be renamed. The new name might already be in use, or the folder may have been moved or deleted in the file manager." },
} };

} // namespace

std::string_view UserStrings::localized(std::string_view text)
{
    for (const auto& [original, replacement] : table) {
        if (original == text)
            return replacement;
    }
    // This view still points at the caller's characters, while a replacement points at a literal,
    // so the caller must keep its text alive while using the result.
    return text;
}

} // namespace tolvin::desktop
