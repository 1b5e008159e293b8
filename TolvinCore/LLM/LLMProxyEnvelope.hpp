// The body posted to the hosted LLM proxy: the route, the model and the provider-format
// payload it forwards.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"

namespace tolvin {

// {"route_key": the trimmed route key, "model", "payload"} plus "stream": true for a
// streamed request. Logs and throws LLMClientError::requestEncodingFailed when the
// configuration has no route key.
JsonObject makeProxyEnvelope(const LLMConfiguration& configuration, JsonObject payload, bool stream);

} // namespace tolvin
