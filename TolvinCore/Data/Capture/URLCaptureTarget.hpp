// What a page capture is for; it decides what the capture collects.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace tolvin {

enum class URLCaptureTarget {
    board,
    fetchURL,
    extractWebStyle,
};

template<>
struct EnumTraits<URLCaptureTarget> {
    static constexpr std::string_view name = "URLCaptureTarget";
    static constexpr std::array values {
        std::pair { URLCaptureTarget::board, std::string_view("board") },
        std::pair { URLCaptureTarget::fetchURL, std::string_view("fetch_url") },
        std::pair { URLCaptureTarget::extractWebStyle, std::string_view("extract_web_style") },
    };
};

} // namespace tolvin
