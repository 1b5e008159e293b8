/*
 * Turns each way an exchange can fail into an error value with its own description; an incomplete
 * response also carries a status and optional details.
 */
#include "LLM/LLMClientError.hpp"

namespace tolvin {

LLMClientError::LLMClientError(Kind kind, const std::string& description, std::string status, std::optional<std::string> details)
    : Error(description)
    , m_kind(kind)
    , m_status(std::move(status))
    , m_details(std::move(details))
{
}

LLMClientError LLMClientError::responseIncomplete(std::string status, std::optional<std::string> details)
{
    // Built before the moves in the return statement empty the arguments. Status "429" with
    // details "slow down" gives "LLM response incomplete (429): slow down"; empty details add
    // nothing to the text but are still stored as given.
    std::string description = "LLM response incomplete (" + status + ")";
    if (details && !details->empty())
        description += ": " + *details;
    return { Kind::responseIncomplete, description, std::move(status), std::move(details) };
}

LLMClientError LLMClientError::missingAPIKey()
{
    return { Kind::missingAPIKey, "Missing API key" };
}

LLMClientError LLMClientError::requestEncodingFailed()
{
    return { Kind::requestEncodingFailed, "Failed to encode LLM request payload" };
}

LLMClientError LLMClientError::transportFailed()
{
    return { Kind::transportFailed, "Network transport failed" };
}

LLMClientError LLMClientError::invalidResponse()
{
    return { Kind::invalidResponse, "LLM returned an invalid response" };
}

LLMClientError LLMClientError::decodingFailed()
{
    return { Kind::decodingFailed, "Failed to decode LLM response" };
}

} // namespace tolvin
