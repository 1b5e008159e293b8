// The tool registry of one agent command: the board read tools over one load of the
// board, the workspace tools, the tools forwarded to the running application, and the
// two catalogue tools.
#pragma once

#include "Agent/AgentToolRegistry.hpp"
#include "Agent/AnyAgentTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Platform/Environment.hpp"

#include <filesystem>
#include <memory>
#include <string_view>

namespace tolvin {

struct CLIToolRegistry {
    CLIToolRegistry() = delete;

    enum class BoardCards {
        // The board read tools get the board's cards (from its index when that is fresh).
        loaded,
        // As loaded, for a tool that reads only the cards' search text and never a whole
        // card (grep_cards): an index is then checked only as far as that text.
        searchTextLoaded,
        // Only the tools' specs are asked for, so only whether the board loads is checked;
        // the board read tools hold no cards and must not run.
        catalogueOnly,
    };

    // Loads the board once and registers every tool this program offers; which of the
    // configurable tools exist follows the settings in `environment` (and the
    // configuration files it names). Throws invalidArguments "Failed to load project
    // cards: …" when the board cannot be loaded.
    static std::shared_ptr<AgentToolRegistry> build(const std::filesystem::path& projectURL, std::shared_ptr<const RuntimeControlBridge> runtimeBridge,
        const EnvironmentMap& environment, BoardCards boardCards = BoardCards::loaded);
    // The board read tool of that name alone (search_cards, grep_cards, list_card_metadata,
    // get_card_content, search_in_card), over the board's cards, for a call that runs only
    // it: the same tool build() registers, without making every other tool. Absent for any
    // other name; throws as build() does when the board cannot be loaded.
    static std::shared_ptr<AgentTool> buildBoardReadTool(std::string_view toolName, const std::filesystem::path& projectURL, const EnvironmentMap& environment);
    // What the tool of that name needs of the board's cards.
    static BoardCards boardCardsFor(std::string_view toolName);
    // A tool that forwards its input to the running application and returns the reply
    // (30 s for the card and document tools, 8 s for the others). Without a fresh heartbeat
    // of the project nothing is sent: the reply is "runtime_unavailable" at once.
    static std::shared_ptr<AnyAgentTool> makeRuntimeBridgeTool(const AgentToolSpec& spec, const std::filesystem::path& projectURL,
        std::shared_ptr<const RuntimeControlBridge> runtimeBridge);
};

} // namespace tolvin
