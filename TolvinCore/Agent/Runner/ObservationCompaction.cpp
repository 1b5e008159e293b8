/*
 * Shortens a tool observation before the planner sees it. `compactForPlanner` sends artifact reads
 * to `compactArtifactRead`, which cuts their content in place; another oversized output is stored
 * in full and replaced by a small object. `summary` and `compactScalarValue` supply the readable
 * part of that object.
 */
#include "Agent/Runner/ObservationCompaction.hpp"

#include "Agent/Runner/RunnerText.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin {

namespace {

constexpr std::string_view artifactReadToolName = "read_observation_artifact";
constexpr int64_t minimumArtifactReadChars = 256;
constexpr int64_t maxPreviewChars = 1200;
constexpr int64_t maxSummaryParts = 4;

// The order is a priority: `summary` takes the first four keys found, whatever their order in the
// output.
constexpr std::array summaryKeys { "status", "message", "summary", "count", "total_cards", "created", "updated", "deleted", "image_path",
    "error_code" };

} // namespace

AgentObservation ObservationCompaction::compactForPlanner(AgentObservation observation, AgentObservationArtifactStore& artifactStore,
    int64_t maxObservationChars)
{
    // Tested before the limit, so artifact reads are capped even when the limit is 0 or less, and
    // a read is not parked as a new artifact.
    if (observation.toolName == artifactReadToolName)
        return compactArtifactRead(std::move(observation), maxObservationChars);
    if (maxObservationChars <= 0 || !observation.output)
        return observation;
    const auto text = observation.output->jsonString();
    // A text never has more graphemes than bytes, so a small byte size settles the matter without
    // the slower count. The casts are sound because the limit is above 0 here.
    if (!text || text->size() <= static_cast<uint64_t>(maxObservationChars)
        || unicode::graphemeCount(*text) <= static_cast<uint64_t>(maxObservationChars))
        return observation;

    // The full text is stored before the output is replaced, as the observation keeps only the
    // preview. A limit of 4000 gives a preview of 1200 characters plus "…", a limit of 500 one of
    // 500.
    const auto artifact = artifactStore.store(observation.toolName, *text);
    // The text is longer than the preview, so the preview always ends in "…".
    auto preview = unicode::prefixGraphemes(*text, static_cast<size_t>(std::min(maxObservationChars, maxPreviewChars))) + "…";
    JsonObject reference { { "id", artifact.id }, { "chars", artifact.charCount }, { "tool_name", observation.toolName } };
    // The right side is built completely before the assignment, so `summary` still reads the old
    // output.
    observation.output = JsonObject {
        { "artifact_ref", std::move(reference) },
        { "summary", summary(*observation.output) },
        { "preview", std::move(preview) },
    };
    return observation;
}

AgentObservation ObservationCompaction::compactArtifactRead(AgentObservation observation, int64_t maxObservationChars)
{
    // Points into the observation's own output, so the `set` calls below change the observation
    // that is returned.
    auto* object = observation.output ? observation.output->objectValue() : nullptr;
    const auto* content = object ? object->find("content") : nullptr;
    if (!content || !content->isString())
        return observation;
    // The lower bound also keeps a negative limit from turning into a huge `size_t`: -1 and 100
    // both give 256.
    const auto cap = static_cast<size_t>(std::max(maxObservationChars, minimumArtifactReadChars));
    // Refers into the member that is replaced below, so it must not be read after that `set`.
    const auto& text = *content->stringValue();
    if (text.size() <= cap || unicode::graphemeCount(text) <= cap)
        return observation;
    // One character more than the cap: the whole cap is kept, then "…".
    object->set("content", unicode::prefixGraphemes(text, cap) + "…");
    object->set("content_truncated_in_observation", true);
    // A value the tool reported itself is left as it is.
    if (!object->contains("has_more"))
        object->set("has_more", true);
    return observation;
}

std::string ObservationCompaction::summary(const AnyCodableValue& output)
{
    std::string parts;
    int64_t count = 0;
    // With status, count, created, updated and deleted all present, the first four are written and
    // deleted is left out.
    for (std::string_view key : summaryKeys) {
        if (count == maxSummaryParts)
            break;
        if (const auto* value = output[key]) {
            parts += (count == 0 ? "" : ", ") + std::string(key) + "=" + compactScalarValue(*value);
            ++count;
        }
    }
    if (count > 0)
        return parts;
    return RunnerText::trimmedAndCut(output.jsonString().value_or("ok"), 180);
}

std::string ObservationCompaction::compactScalarValue(const AnyCodableValue& value)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::boolean: return *value.boolValue() ? "true" : "false";
    case AnyCodableValue::Kind::integer: return std::to_string(*value.intValue());
    case AnyCodableValue::Kind::floating: return NumberText::swiftDescription(*value.doubleValue());
    case AnyCodableValue::Kind::string: return RunnerText::trimmedAndCut(*value.stringValue(), 64);
    case AnyCodableValue::Kind::array: {
        const auto& array = *value.arrayValue();
        if (array.empty())
            return "[]";
        // Only the first element is shown, so [1, 2, 3] becomes "[1, …]" and [1] becomes "[1]".
        return "[" + compactScalarValue(array.front()) + (array.size() == 1 ? "" : ", …") + "]";
    }
    case AnyCodableValue::Kind::object:
        if (const auto* status = value["status"])
            return "{status=" + compactScalarValue(*status) + "}";
        return "{…}";
    case AnyCodableValue::Kind::null: return "null";
    }
    return "null";
}

} // namespace tolvin
