// The contracts of the two guided-chat tools, `ask_user` and `propose_options`: their
// input schemas, examples and the output schema both share, written once for the desktop
// application that serves them and the command-line tool that forwards them. The two
// sides describe the tools in their own words: the application's specs speak of the chat,
// the command line's of the bridge that carries the call.
#pragma once

#include "Agent/AgentToolSpec.hpp"

namespace tolvin {

struct GuidedChatToolContracts {
    GuidedChatToolContracts() = delete;

    // The application's tools.
    static AgentToolSpec askUserSpec();
    static AgentToolSpec proposeOptionsSpec();
    // The command-line tool's declarations of the same tools.
    static AgentToolSpec askUserBridgeSpec();
    static AgentToolSpec proposeOptionsBridgeSpec();

    static AnyCodableValue askUserInputSchema();
    static JsonArray askUserExamples();
    static AnyCodableValue proposeOptionsInputSchema();
    static JsonArray proposeOptionsExamples();
    // Both tools' result: exactly "status", "ok", "tool", "chat_id" and "message_id".
    static AnyCodableValue outputSchema();
};

} // namespace tolvin
