// A validated page's readable content, with the verdict it was judged by.
#pragma once

#include "Data/Capture/URLValidationResult.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct URLValidatedFetchContent {
    URLValidationResult validation {};
    // Empty when the page had no readable text, even with a valid verdict.
    std::string text {};
    std::optional<std::string> html {};
    std::vector<std::string> images {};

    bool operator==(const URLValidatedFetchContent&) const = default;
};

} // namespace tolvin
