/*
 * Reduces each observation to a text fingerprint and checks it against those the run has already
 * produced. `stepNoProgressSummary` drives this: each part is normalised recursively, encoded as
 * JSON and cut, then the joined text goes into a set the caller keeps between steps.
 */
#include "Agent/Runner/NoProgressDetection.hpp"

#include "Agent/Runner/PlannerJSON.hpp"
#include "Agent/Runner/RunnerText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin {

namespace {

constexpr size_t maxFingerprintArrayElements = 20;
constexpr int64_t maxFingerprintValueChars = 2048;
constexpr int64_t maxFingerprintErrorChars = 240;

std::string fingerprintPart(const std::optional<AnyCodableValue>& value)
{
    const auto normalized = NoProgressDetection::normalizeValue(value ? &*value : nullptr);
    // Cut after encoding, so two values that differ only beyond this limit share a fingerprint.
    return RunnerText::trimmedAndCut(encodePlannerJSON(normalized), maxFingerprintValueChars);
}

} // namespace

const std::set<std::string>& NoProgressDetection::ignoredFingerprintKeys()
{
    // Entries must be lower case, because `normalizeValue` lower-cases a key before looking it up.
    static const std::set<std::string> keys { "request_id", "run_id", "conversation_id", "checkpoint_id", "timestamp", "created_at",
        "updated_at", "started_at", "finished_at", "event_time", "time", "after_state_hash", "before_state_hash", "artifact_ref" };
    return keys;
}

StepProgressSummary NoProgressDetection::stepNoProgressSummary(const std::vector<AgentObservation>& observations, bool mutationAdvanced,
    std::set<std::string>& seenFingerprints)
{
    bool sawNew = false;
    // `|=` evaluates its right side each time, so later fingerprints are stored even after a new
    // one was found.
    for (const auto& observation : observations)
        sawNew |= seenFingerprints.insert(observationFingerprint(observation)).second;
    // Tested after the loop, so the fingerprints of a step that changed the board are remembered
    // for later steps too.
    if (mutationAdvanced)
        return { .noProgress = false };
    return { .noProgress = !sawNew };
}

std::string NoProgressDetection::observationFingerprint(const AgentObservation& observation)
{
    // A missing error is written as "null", which keeps the fourth part in place.
    const auto error = RunnerText::trimmedAndCut(normalizeText(observation.error.value_or("null")), maxFingerprintErrorChars);
    return observation.toolName + "|" + fingerprintPart(observation.input) + "|" + fingerprintPart(observation.output) + "|" + error;
}

AnyCodableValue NoProgressDetection::normalizeValue(const AnyCodableValue* value)
{
    if (!value)
        return nullptr;
    if (const auto* text = value->stringValue())
        return normalizeText(*text);
    if (const auto* array = value->arrayValue()) {
        JsonArray normalized;
        // Further elements are ignored: lists of 25 and 30 that agree in their first 20 give the
        // same result.
        for (size_t i = 0; i < array->size() && i < maxFingerprintArrayElements; ++i)
            normalized.push_back(normalizeValue(&(*array)[i]));
        return normalized;
    }
    if (const auto* object = value->objectValue()) {
        JsonObject normalized;
        for (const auto& [key, member] : *object) {
            // Applied at each level of nesting, since members are normalised by the same method.
            if (!ignoredFingerprintKeys().contains(unicode::lowercased(key)))
                normalized.appendUnchecked(key, normalizeValue(&member));
        }
        return normalized;
    }
    return *value;
}

std::string NoProgressDetection::normalizeText(std::string_view text)
{
    auto trimmed = unicode::trimmingWhitespace(text);
    // The whole trimmed text is tested, not pieces of it, and masking comes before the cut.
    if (Uuid::fromString(trimmed))
        return "<uuid>";
    if (parsePlannerISO8601Date(trimmed))
        return "<timestamp>";
    return RunnerText::cut(trimmed, maxFingerprintValueChars);
}

std::optional<Date> NoProgressDetection::parsePlannerISO8601Date(std::string_view text)
{
    if (auto date = DateTime::parseISO8601Fractional(text))
        return date;
    return DateTime::parseISO8601(text);
}

} // namespace tolvin
