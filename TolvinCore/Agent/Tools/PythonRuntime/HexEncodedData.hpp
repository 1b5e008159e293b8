// Bytes written as hexadecimal text, as manifests write digests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// The bytes of `text`: white space around it and every space inside are ignored, and
// letters may be in either case. Absent for an odd count of digits or a non-hex digit;
// empty text gives no bytes.
std::optional<std::string> dataFromHex(std::string_view text);

} // namespace tolvin
