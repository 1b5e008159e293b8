// Tells page furniture, tracking pixels and loading placeholders apart from content
// images by their address alone.
#pragma once

#include <string_view>

namespace tolvin {

struct ImageJunkFilter {
    ImageJunkFilter() = delete;

    // Words of up to three letters ("nav", "ads") count only as whole tokens of the
    // address, longer ones anywhere in it; known ad and analytics hosts and ".svg"
    // addresses are junk too.
    static bool isJunk(std::string_view url);
};

} // namespace tolvin
