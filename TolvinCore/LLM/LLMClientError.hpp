// Why an exchange with a language model failed: a refused or unfinished answer, no key, a
// body that cannot be sent, a broken transfer or a reply that cannot be read.
#pragma once

#include "Platform/Error.hpp"

#include <optional>
#include <string>

namespace tolvin {

class LLMClientError : public Error {
public:
    enum class Kind { responseIncomplete, missingAPIKey, requestEncodingFailed, transportFailed, invalidResponse, decodingFailed };

    // "LLM response incomplete (" + status + "): " + details, or without ": " and the
    // details when they are absent or empty.
    static LLMClientError responseIncomplete(std::string status, std::optional<std::string> details);
    static LLMClientError missingAPIKey();
    static LLMClientError requestEncodingFailed();
    static LLMClientError transportFailed();
    static LLMClientError invalidResponse();
    static LLMClientError decodingFailed();

    Kind kind() const { return m_kind; }
    // For responseIncomplete: the HTTP status in decimal, "error" for an error event, or a
    // Responses status; empty otherwise.
    const std::string& status() const { return m_status; }
    const std::optional<std::string>& details() const { return m_details; }

private:
    LLMClientError(Kind kind, const std::string& description, std::string status = {}, std::optional<std::string> details = std::nullopt);

    Kind m_kind;
    std::string m_status;
    std::optional<std::string> m_details;
};

} // namespace tolvin
