// The verdict on whether an address leads to a page with readable content.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

struct URLValidationResult {
    // True only when a capture with readable content was found.
    bool isValid = false;
    // The address the verdict is about: the capture's address after redirects, without
    // fragment and tracking parameters.
    std::optional<std::string> normalizedURL {};
    // The HTTP status of the judged capture, when known.
    std::optional<int> httpStatus {};
    // snake_case; absent when valid.
    std::optional<std::string> errorCode {};
    // One English sentence for people.
    std::string message {};

    bool operator==(const URLValidationResult&) const = default;
};

} // namespace tolvin
