/*
 * Derives the overall status of a board-changing call from its counts, maps a status to a reason
 * code, and converts summaries, card effects and outcomes to and from JSON. outcomeStatus tests
 * its conditions in order and the first match decides. The JSON conversions carry status, counts
 * and reason codes as stored and do not check them against each other.
 */
#include "Agent/AgentMutationOutcome.hpp"

namespace tolvin {

AgentMutationOutcomeStatus AgentMutationSummary::outcomeStatus() const
{
    using Status = AgentMutationOutcomeStatus;
    // Comes first so that total failure outranks a reported change: 2 attempted, 2 failed and
    // changedAny set is failed, not partial. Requiring an attempt keeps all-zero counts from
    // counting as failed.
    if (attempted >= 1 && failed >= attempted)
        return Status::failed;
    // With 3 attempted, 1 failed and 2 succeeded the result is partial. A change alone is enough
    // too, even when succeeded is 0.
    if (failed >= 1 && (succeeded >= 1 || changedAny))
        return Status::partial;
    // Must precede the noEffect test: 2 attempted and 2 succeeded is applied if something changed,
    // and noEffect only if nothing did.
    if (failed <= 0 && changedAny)
        return Status::applied;
    if (failed <= 0 && succeeded >= 1)
        return Status::noEffect;
    // Catches attempts that the counts do not account for, such as 3 attempted, 1 failed, none
    // succeeded and nothing changed, or 2 attempted with all else zero.
    if (attempted != 0)
        return Status::failed;
    return Status::noEffect;
}

std::optional<std::string_view> statusReasonCode(AgentMutationOutcomeStatus status)
{
    switch (status) {
    case AgentMutationOutcomeStatus::partial:
        return "partial_failure";
    case AgentMutationOutcomeStatus::failed:
        return "all_failed";
    case AgentMutationOutcomeStatus::noEffect:
        return "same_value";
    // Leaves the switch for the empty result below. With no default label, a compiler can warn
    // when a newly added status is not handled.
    case AgentMutationOutcomeStatus::applied:
        break;
    }
    return std::nullopt;
}

AnyCodableValue AgentMutationSummary::toJSON() const
{
    // The hash of a summary is taken from this JSON, so a field added to the struct but not here
    // would be compared by == yet ignored by the hash.
    return JsonKeyedWriter()
        .encode("attempted", attempted)
        .encode("succeeded", succeeded)
        .encode("failed", failed)
        .encode("changed_count", changedCount)
        .encode("changed_any", changedAny)
        .finish();
}

AgentMutationSummary AgentMutationSummary::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .attempted = reader.decode<int64_t>("attempted"),
        .succeeded = reader.decode<int64_t>("succeeded"),
        .failed = reader.decode<int64_t>("failed"),
        .changedCount = reader.decode<int64_t>("changed_count"),
        .changedAny = reader.decode<bool>("changed_any"),
    };
}

AnyCodableValue AgentMutationCardEffect::toJSON() const
{
    // An absent optional is left out rather than written as a value, and fromJSON reads the
    // missing key back as absent.
    return JsonKeyedWriter()
        .encode("card_id", cardID)
        .encode("changed", changed)
        .encodeIfPresent("change_type", changeType)
        .encodeIfPresent("before_hash", beforeHash)
        .encodeIfPresent("after_hash", afterHash)
        .finish();
}

AgentMutationCardEffect AgentMutationCardEffect::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .cardID = reader.decode<std::string>("card_id"),
        .changed = reader.decode<bool>("changed"),
        .changeType = reader.decodeIfPresent<std::string>("change_type"),
        .beforeHash = reader.decodeIfPresent<std::string>("before_hash"),
        .afterHash = reader.decodeIfPresent<std::string>("after_hash"),
    };
}

AnyCodableValue AgentMutationOutcome::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("reason_codes", reasonCodes)
        .encode("target_card_ids", targetCardIDs)
        .encode("changed_card_ids", changedCardIDs)
        .encodeIfPresent("before_state_hash", beforeStateHash)
        .encodeIfPresent("after_state_hash", afterStateHash)
        .encode("card_effects", cardEffects)
        .finish();
}

AgentMutationOutcome AgentMutationOutcome::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // The four lists are read as required, so their keys must be there even when a list is empty;
    // only the two state hashes may be missing.
    return {
        .status = reader.decode<AgentMutationOutcomeStatus>("status"),
        .reasonCodes = reader.decode<std::vector<std::string>>("reason_codes"),
        .targetCardIDs = reader.decode<std::vector<std::string>>("target_card_ids"),
        .changedCardIDs = reader.decode<std::vector<std::string>>("changed_card_ids"),
        .beforeStateHash = reader.decodeIfPresent<std::string>("before_state_hash"),
        .afterStateHash = reader.decodeIfPresent<std::string>("after_state_hash"),
        .cardEffects = reader.decode<std::vector<AgentMutationCardEffect>>("card_effects"),
    };
}

} // namespace tolvin
