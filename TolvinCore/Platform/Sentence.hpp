// Messages built from other messages: a text that is appended as a sentence of its own
// keeps the end it already has instead of getting a second full stop.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::sentence {

// Whether the text already ends a sentence: ".", "!", "?" or "…".
bool isClosed(std::string_view text);

// The text with a full stop added unless it already ends a sentence.
std::string closed(std::string_view text);

} // namespace tolvin::sentence
