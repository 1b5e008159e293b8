/*
 * Remembers, per call signature, the board state its last mutation left. `recordStep` moves the
 * current revision and hash forward after a step, and `isRedundant` compares them with the stored
 * record before a call is repeated.
 */
#include "Agent/Runner/MutationBookkeeping.hpp"

#include "Agent/Runner/ToolOutputReading.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

bool MutationBookkeeping::isRedundant(const std::string& signature) const
{
    auto found = m_records.find(signature);
    if (found == m_records.end() || found->second.hadError)
        return false;
    const auto& record = found->second;
    // Known hashes decide alone: if the board goes from "a" to "b" and back to "a", a call
    // recorded at "a" is redundant again although the revision has grown.
    if (m_currentStateHash && record.stateHash)
        return *m_currentStateHash == *record.stateHash;
    return record.revisionAfter == m_currentStateRevision;
}

std::string MutationBookkeeping::skipMessage() const
{
    if (m_currentStateHash && !m_currentStateHash->empty())
        return "Skipped redundant mutation call at unchanged checkpoint state hash " + unicode::prefixGraphemes(*m_currentStateHash, 12) + ".";
    return "Skipped redundant mutation call at unchanged state revision " + std::to_string(m_currentStateRevision) + ".";
}

bool MutationBookkeeping::recordStep(const std::vector<Call>& calls)
{
    bool advanced = false;
    for (const auto& call : calls) {
        const auto& observation = *call.observation;
        auto summary = ToolOutputReading::mutationSummary(observation.output);
        if (!summary)
            continue;
        auto afterStateHash = ToolOutputReading::mutationCheckpointAfterStateHash(observation.output);
        const bool failed = observation.error.has_value();
        if (summary->changedAny && !failed) {
            ++m_currentStateRevision;
            // Assigned even when absent, since the old hash no longer describes the changed board.
            m_currentStateHash = afterStateHash;
            advanced = true;
        }
        // Stored after the increment, so a change made at revision 4 is recorded with 5. A later
        // failure replaces an earlier success.
        m_records.insert_or_assign(call.signature,
            MutationExecutionRecord { m_currentStateRevision, failed, afterStateHash ? afterStateHash : m_currentStateHash });
    }
    return advanced;
}

} // namespace tolvin
