// The log every part of the LLM client writes to. Lines whose wording is fixed carry it,
// filled in, in a "message" field; URLs in them show no user information or query.
#pragma once

#include "Platform/Log.hpp"

#include <string>
#include <string_view>

namespace tolvin {

// Subsystem "com.Tolvin.llm", category "client".
const Logger& llmClientLog();

// `text` with every occurrence of `secret` replaced by "<redacted>", for provider messages
// that may echo the key they were sent; `text` unchanged for an empty secret.
std::string redactingSecret(std::string_view text, std::string_view secret);

} // namespace tolvin
