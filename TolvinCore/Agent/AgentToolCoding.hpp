// Turns a tool's JSON input into its typed request record, and its typed response record
// into the JSON result.
#pragma once

#include "Agent/AgentError.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

// Reads the record from the value as from its JSON text, without printing it: a whole
// double such as 2.0 reads as the integer 2 (decodeJSONValue). The record's
// DecodingError passes through unwrapped, and so do the reader's own refusals (text that
// is not valid UTF-8, nesting deeper than parse reads); a value with no JSON text (a NaN
// or an infinity inside) throws AgentError::invalidPlan. Dates follow the calling
// thread's DateCodingScope.
template<typename T>
T decode(const AnyCodableValue& value)
{
    try {
        value.checkJSONRoundTrip();
    } catch (const EncodingError&) {
        throw AgentError::invalidPlan("Unable to serialize AnyCodableValue for decode.");
    }
    return fromJSONValue<T>(value);
}

// The record as a JSON writer and reader round-trip it (AnyCodableValue::from): absent
// optionals are left out, dates become seconds since 2001. Throws EncodingError on a
// non-finite double.
template<typename T>
AnyCodableValue fromEncodable(const T& record)
{
    return AnyCodableValue::from(record);
}

} // namespace tolvin
