// Parsing a large JSON text whose bytes are not needed once read.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <functional>
#include <string>

namespace tolvin {

// AnyCodableValue::parseInPlace(text), emptying `text` (its buffer freed) as soon as the
// parser holds what it needs of it, before the values are built: a board file of tens of
// megabytes then does not stand beside its values as they are made. A text that does not
// parse is left as it was. `beforeLettingGo`, when given, is called once the text has
// parsed, just before it is emptied: what else reads the text meanwhile (a digest taken
// on another thread, say) is waited for there.
AnyCodableValue parseLettingTextGo(std::string& text, const std::function<void()>& beforeLettingGo = {});

} // namespace tolvin
