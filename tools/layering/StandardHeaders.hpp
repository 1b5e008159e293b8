// The headers of the C++20 standard library, including the <cxxx> forms of the C
// library's; everything else counts as a third-party or operating-system header.
#pragma once

#include <string_view>

namespace tolvin::layering {

bool isStandardHeader(std::string_view header);

} // namespace tolvin::layering
