/*
 * Reads tool output by looking up members and turning scalars into text, with scalarString as the
 * common step, so a code given as a number or as a string is handled alike. A failure message is
 * built from two independent parts, the top-level status and the entries under "results", and then
 * joined. The mutation readers take the summary and the state hash from separate members.
 * redundantMutationOutput writes the same shape those readers expect, so a skipped call can pass
 * through them like a real one.
 */
#include "Agent/Runner/ToolOutputReading.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

// Limits the failures listed, not the entries looked at.
constexpr size_t maxReportedResultFailures = 3;
constexpr size_t maxFeedbackLines = 3;

bool isErrorStatus(const std::optional<std::string>& status)
{
    return status && unicode::lowercased(*status) == "error";
}

// Folds empty text into absence, so callers can fall through to the next source with one test.
std::optional<std::string> nonEmpty(std::optional<std::string> text)
{
    if (text && text->empty())
        return std::nullopt;
    return text;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : std::string(separator)) + parts[i];
    return text;
}

// With status "Error", error_code 404 and message "Not found" this gives "404: Not found". "text"
// is looked at only when "message" is missing, not a scalar or empty. With no details at all the
// result is "status=error", so a reported failure is never lost for want of a message.
std::optional<std::string> statusPart(const AnyCodableValue& output)
{
    if (!isErrorStatus(ToolOutputReading::scalarString(output["status"])))
        return std::nullopt;
    std::vector<std::string> details;
    if (auto code = nonEmpty(ToolOutputReading::scalarString(output["error_code"])))
        details.push_back(*code);
    if (auto message = nonEmpty(ToolOutputReading::scalarString(output["message"])))
        details.push_back(*message);
    else if (auto text = nonEmpty(ToolOutputReading::scalarString(output["text"])))
        details.push_back(*text);
    return details.empty() ? std::string("status=error") : joined(details, ": ");
}

// "card: message" for one failed "results" entry, or absent when the entry did not fail.
std::optional<std::string> resultFailure(const AnyCodableValue& entry)
{
    const auto* status = entry["status"];
    if (!status || status->isArray() || status->isObject() || status->isNull())
        return std::nullopt;
    if (!isErrorStatus(ToolOutputReading::scalarString(status)))
        return std::nullopt;
    // A failed entry with card_id "c2" and message "locked" gives "c2: locked"; without a card id
    // only the message is left, and without a message "unknown error" stands in.
    std::string message = ToolOutputReading::scalarString(entry["message"]).value_or("unknown error");
    if (auto card = nonEmpty(ToolOutputReading::scalarString(entry["card_id"])))
        return *card + ": " + message;
    return message;
}

std::optional<std::string> resultsPart(const AnyCodableValue& output)
{
    const auto* results = output["results"] ? output["results"]->arrayValue() : nullptr;
    if (!results)
        return std::nullopt;
    std::vector<std::string> failures;
    for (const auto& entry : *results) {
        // Only failures fill the list, so for entries ok, error, ok, error, error, error the
        // second, fourth and fifth are reported and the sixth is not looked at.
        if (failures.size() == maxReportedResultFailures)
            break;
        if (auto failure = resultFailure(entry))
            failures.push_back(std::move(*failure));
    }
    if (failures.empty())
        return std::nullopt;
    return "results=" + joined(failures, " | ");
}

} // namespace

std::optional<std::string> ToolOutputReading::scalarString(const AnyCodableValue* value)
{
    if (!value)
        return std::nullopt;
    switch (value->kind()) {
    case AnyCodableValue::Kind::boolean: return *value->boolValue() ? "true" : "false";
    case AnyCodableValue::Kind::integer: return std::to_string(*value->intValue());
    case AnyCodableValue::Kind::floating: return NumberText::swiftDescription(*value->doubleValue());
    // Trimming can leave "", which is still a present value; callers that need real text wrap the
    // result in nonEmpty.
    case AnyCodableValue::Kind::string: return unicode::trimmingWhitespace(*value->stringValue());
    case AnyCodableValue::Kind::array:
    case AnyCodableValue::Kind::object:
    case AnyCodableValue::Kind::null: return std::nullopt;
    }
    return std::nullopt;
}

// Either part alone is enough, so an output whose status is "ok" still counts as failed when one
// of its results did. Both together read like "E1: Bad id; results=c2: locked".
std::optional<std::string> ToolOutputReading::inBandToolErrorMessage(const AnyCodableValue& output)
{
    if (!output.isObject())
        return std::nullopt;
    std::vector<std::string> parts;
    if (auto status = statusPart(output))
        parts.push_back(std::move(*status));
    if (auto results = resultsPart(output))
        parts.push_back(std::move(*results));
    if (parts.empty())
        return std::nullopt;
    return joined(parts, "; ");
}

// Failures past the third are dropped without a mention, and an empty list gives the advice
// sentence alone.
std::string ToolOutputReading::buildToolErrorFeedback(const std::vector<AgentObservation>& errors)
{
    std::string feedback;
    for (size_t i = 0; i < errors.size() && i < maxFeedbackLines; ++i)
        feedback += "Tool " + errors[i].toolName + " failed with error: " + errors[i].error.value_or("unknown error") + "\n";
    return feedback + "Adjust tool arguments or choose different tools. If unsure, request tool_details and try again with valid JSON arguments.";
}

std::optional<AgentMutationSummary> ToolOutputReading::mutationSummary(const std::optional<AnyCodableValue>& output)
{
    const auto* mutation = output ? (*output)["mutation"] : nullptr;
    if (!mutation)
        return std::nullopt;
    // A summary that does not decode is treated like a missing one, so a malformed output cannot
    // stop the caller.
    try {
        return decode<AgentMutationSummary>(*mutation);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> ToolOutputReading::mutationCheckpointAfterStateHash(const std::optional<AnyCodableValue>& output)
{
    if (!output || !output->isObject())
        return std::nullopt;
    const auto* outcome = (*output)["mutation_outcome"];
    // The outcome's hash wins. When it is missing, null or blank the search goes on to the
    // checkpoint instead of ending here.
    if (outcome && outcome->isObject()) {
        if (auto hash = nonEmpty(scalarString((*outcome)["after_state_hash"])))
            return hash;
    }
    const auto* reference = (*output)["project_checkpoint_ref"];
    const auto* checkpoint = reference ? (*reference)["checkpoint"] : nullptr;
    if (checkpoint && checkpoint->isObject())
        return nonEmpty(scalarString((*checkpoint)["after_state_hash"]));
    return std::nullopt;
}

// The counts say one attempt, one success and no change, and the status is "ok", so
// inBandToolErrorMessage finds no failure in it. The null hashes and null checkpoint make
// mutationCheckpointAfterStateHash return nothing, so no new board state is claimed for a call
// that never ran.
AnyCodableValue ToolOutputReading::redundantMutationOutput(std::string_view message)
{
    JsonObject mutation { { "attempted", 1 }, { "succeeded", 1 }, { "failed", 0 }, { "changed_count", 0 }, { "changed_any", false } };
    JsonObject outcome {
        { "status", "no_effect" },
        { "reason_codes", JsonArray { "redundant_skip" } },
        { "target_card_ids", JsonArray {} },
        { "changed_card_ids", JsonArray {} },
        { "before_state_hash", nullptr },
        { "after_state_hash", nullptr },
        { "card_effects", JsonArray {} },
    };
    JsonObject checkpointReference { { "status", "unavailable" }, { "checkpoint", nullptr }, { "message", message } };
    return JsonObject {
        { "status", "ok" },
        { "message", message },
        { "mutation", std::move(mutation) },
        { "mutation_outcome", std::move(outcome) },
        { "project_checkpoint_ref", std::move(checkpointReference) },
    };
}

} // namespace tolvin
