// Small pieces of JSON text for the hosts' replies and entries: a string literal, and
// the compact text of a value exactly as it was received.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

namespace tolvin::hosts {

// `text` as a JSON string literal, quotes included, written as the app group's files
// write their texts (control characters, quotes, backslashes and "/" escaped).
std::string jsonString(std::string_view text);

// Valid JSON `text` without its white space outside strings: every value written exactly
// as received (numbers, escapes and member order included).
std::string compactJSON(std::string_view text);

// The raw text of the object at the JSON pointer `pointer` ("/payload", "/0/userInfo") in
// `document` (valid JSON, parsed before), compact; empty when there is no such value or
// it is not an object.
std::string compactObjectJSON(std::string_view document, std::string_view pointer);

// A random UUID (version 4) in lower case, 36 characters with hyphens.
std::string randomLowercaseUUID();

} // namespace tolvin::hosts
