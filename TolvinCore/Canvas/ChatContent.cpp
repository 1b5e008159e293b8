/*
 * Converts chat conversations to and from JSON values. A conversation holds messages, a message
 * may hold a run context, and that holds trace entries; each level names its own keys and leaves
 * nested records to their own converters. Reading is lenient: only a message's role and a trace
 * entry's kind are read with neither a fallback nor an optional result. The key strings appear
 * once in the writer and once in the reader, so both must change together or a stored value will
 * read as missing.
 */
#include "Canvas/ChatContent.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::node {

namespace {

// Stored records may lack an identity or a time: they get a fresh one on every read.
Uuid decodeIdentity(const JsonKeyedReader& reader, std::string_view key)
{
    auto id = reader.decodeIfPresent<Uuid>(key);
    // The random id is drawn only when the key is absent, so a stored identity survives loading.
    return id ? *id : Uuid::random();
}

Date decodeTime(const JsonKeyedReader& reader, std::string_view key)
{
    // The clock is read separately for each record without a time, so neighbouring entries can get
    // slightly different ones.
    auto time = reader.decodeIfPresent<Date>(key);
    return time ? *time : std::chrono::system_clock::now();
}

} // namespace

AnyCodableValue ChatMessage::TraceEntry::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("kind", kind)
        .encode("title", title)
        .encodeIfPresent("detail", detail)
        .encode("state", state)
        .encode("timestamp", timestamp)
        .encodeIfPresent("invocation_id", invocationID)
        .finish();
}

// An entry holding only the kind "tool" reads with an empty title, state info, no detail, a new id
// and the current time. Reading it twice gives entries that differ, because id and timestamp take
// part in equality.
ChatMessage::TraceEntry ChatMessage::TraceEntry::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .id = decodeIdentity(reader, "id"),
        .kind = reader.decode<Kind>("kind"),
        .title = reader.decode<std::string>("title", {}),
        .detail = reader.decodeIfPresent<std::string>("detail"),
        .state = reader.decode<State>("state", State::info),
        .timestamp = decodeTime(reader, "timestamp"),
        .invocationID = reader.decodeIfPresent<std::string>("invocation_id"),
    };
}

// The input mode and the trace are written even when empty; the run id and model profile only when
// set.
AnyCodableValue ChatMessage::RunContext::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("run_id", runID)
        .encode("input_mode_raw_value", inputModeRawValue)
        .encodeIfPresent("model_profile_raw_value", modelProfileRawValue)
        .encode("trace", trace)
        .finish();
}

// Nothing is required here: {} reads as a context with no run id, an empty input mode and an empty
// trace.
ChatMessage::RunContext ChatMessage::RunContext::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .runID = reader.decodeIfPresent<Uuid>("run_id"),
        .inputModeRawValue = reader.decode<std::string>("input_mode_raw_value", {}),
        .modelProfileRawValue = reader.decodeIfPresent<std::string>("model_profile_raw_value"),
        .trace = reader.decode<std::vector<TraceEntry>>("trace", {}),
    };
}

// Unlike the run context, this level spells its key imagePaths in camel case, and stored chats
// depend on that.
AnyCodableValue ChatMessage::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("role", role)
        .encode("kind", kind)
        .encode("text", text)
        .encodeIfPresent("imagePaths", imagePaths)
        .encodeIfPresent("run", run)
        .encodeIfPresent("guidance", guidance)
        .finish();
}

// A record with just role "user" and text "Hi" becomes an ordinary message with a new id and no
// images, run or guidance.
ChatMessage ChatMessage::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .id = decodeIdentity(reader, "id"),
        .role = reader.decode<Role>("role"),
        .kind = reader.decode<Kind>("kind", Kind::message),
        .text = reader.decode<std::string>("text", {}),
        .imagePaths = reader.decodeIfPresent<std::vector<std::string>>("imagePaths"),
        .run = reader.decodeIfPresent<RunContext>("run"),
        .guidance = reader.decodeIfPresent<Guidance>("guidance"),
    };
}

// The title and the message list are written even at their defaults, while an unset preference is
// passed on as absent.
AnyCodableValue ChatContent::toJSON() const
{
    return JsonKeyedWriter()
        .encode("messages", messages)
        .encode("title", title)
        .encode("updatedAt", updatedAt)
        .encodeIfPresent("preferredInputModeRawValue", preferredInputModeRawValue)
        .encodeIfPresent("preferredClaudeModelIdentifier", preferredClaudeModelIdentifier)
        .encodeIfPresent("preferredCodexModelIdentifier", preferredCodexModelIdentifier)
        .encodeIfPresent("preferredReasoningEffortRawValue", preferredReasoningEffortRawValue)
        .encodeIfPresent("preferredClaudeModelProfileRawValue", preferredClaudeModelProfileRawValue)
        .encodeIfPresent("preferredCodexModelProfileRawValue", preferredCodexModelProfileRawValue)
        .finish();
}

// The preferences are read as plain strings, so a value this code does not know is kept and
// written back unchanged.
ChatContent ChatContent::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .messages = reader.decode<std::vector<ChatMessage>>("messages", {}),
        .title = reader.decode<std::string>("title", "Chat"),
        .updatedAt = decodeTime(reader, "updatedAt"),
        .preferredInputModeRawValue = reader.decodeIfPresent<std::string>("preferredInputModeRawValue"),
        .preferredClaudeModelIdentifier = reader.decodeIfPresent<std::string>("preferredClaudeModelIdentifier"),
        .preferredCodexModelIdentifier = reader.decodeIfPresent<std::string>("preferredCodexModelIdentifier"),
        .preferredReasoningEffortRawValue = reader.decodeIfPresent<std::string>("preferredReasoningEffortRawValue"),
        .preferredClaudeModelProfileRawValue = reader.decodeIfPresent<std::string>("preferredClaudeModelProfileRawValue"),
        .preferredCodexModelProfileRawValue = reader.decodeIfPresent<std::string>("preferredCodexModelProfileRawValue"),
    };
}

} // namespace tolvin::node
