// The JSON Schemas of the three objects every board-changing tool reports besides its own
// fields: how the mutation went, where its checkpoint is, and whether the cards reached disk.
#pragma once

#include "Platform/AnyCodableValue.hpp"

namespace tolvin {

// Written once here so that every contract and wrapper embeds the same fragment. Each
// call returns a fresh value; nullable members are typed [base, "null"] and stay required.
struct WorkspaceMutationContractSchemas {
    WorkspaceMutationContractSchemas() = delete;

    // `mutation_outcome`: the JSON form of AgentMutationOutcome.
    static AnyCodableValue mutationOutcomeSchema();
    // `project_checkpoint_ref`: status "ok" or "unavailable", a nullable checkpoint object.
    static AnyCodableValue checkpointRefSchema();
    // `persistence`: which of the expected cards were found on disk afterwards.
    static AnyCodableValue persistenceVerificationSchema();
};

} // namespace tolvin
