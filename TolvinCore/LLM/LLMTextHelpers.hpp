// Text helpers the LLM client's parts share: shortening long texts for log lines and
// finding the first JSON object embedded in an answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// The limit every log line of the client uses, in characters.
inline constexpr size_t llmLogSnippetLimit = 1'024'000;

// `text` whole when it has at most `limit` characters, else its first `limit`
// characters followed by "…".
std::string logSnippet(std::string_view text, size_t limit = llmLogSnippetLimit);

// The text of the first balanced {...} in `text`, scanning user-perceived characters and
// skipping braces inside JSON strings; a double quote opens a string wherever it stands.
// Absent when no object closes. The object is not checked to be valid JSON.
std::optional<std::string> extractFirstJSONObject(std::string_view text);

} // namespace tolvin
