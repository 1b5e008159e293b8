// The specs of the two guided-chat tools that the command-line tool declares itself,
// `ask_user` and `propose_options`; both are forwarded to the running application.
#pragma once

#include "Agent/AgentToolSpec.hpp"

namespace tolvin {

struct GuidedChatToolSpecs {
    GuidedChatToolSpecs() = delete;

    static AgentToolSpec askUserSpec();
    static AgentToolSpec proposeOptionsSpec();
    // The output schema both tools share.
    static AnyCodableValue guidedChatOutputSchema();
};

} // namespace tolvin
