/*
 * Supplies one shared logger and masks a secret wherever it occurs in a text.
 */
#include "LLM/LLMClientLog.hpp"

namespace tolvin {

const Logger& llmClientLog()
{
    static const Logger log { "com.Tolvin.llm", "client" };
    return log;
}

std::string redactingSecret(std::string_view text, std::string_view secret)
{
    std::string result(text);
    // An empty search string matches at every position, so the loop below would not end.
    if (secret.empty())
        return result;
    // The marker has 10 characters; searching on past it keeps a secret such as "red" from being
    // found in its own replacement.
    for (size_t at = result.find(secret); at != std::string::npos; at = result.find(secret, at + 10))
        result.replace(at, secret.size(), "<redacted>");
    return result;
}

} // namespace tolvin
