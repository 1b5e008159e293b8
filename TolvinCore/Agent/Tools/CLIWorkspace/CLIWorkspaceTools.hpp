// The command-line workspace tools and the one call that registers the ones every
// command-line run offers.
//
// Project tools that read the folder on disk: `create_project`, `compile_project`,
// `list_card_layouts`, `get_group_layout`, `get_slide_state`; live-canvas tools that go
// through the control channel: `focus_card`, `viewport_state`, `screenshot`; and
// `generate_image`, which wraps the core image generator. The board's cards for the read
// tools come from CLIWorkspaceCardsLoader.
#pragma once

#include "Agent/AgentToolRegistry.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceCardsLoader.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceGenerateImageTool.hpp"
#include "Agent/Tools/CLIWorkspace/CompileProjectTool.hpp"
#include "Agent/Tools/CLIWorkspace/CreateProjectTool.hpp"
#include "Agent/Tools/CLIWorkspace/FocusCardTool.hpp"
#include "Agent/Tools/CLIWorkspace/GetGroupLayoutTool.hpp"
#include "Agent/Tools/CLIWorkspace/GetSlideStateTool.hpp"
#include "Agent/Tools/CLIWorkspace/ListCardLayoutsTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Agent/Tools/CLIWorkspace/ScreenshotTool.hpp"
#include "Agent/Tools/CLIWorkspace/ViewportStateTool.hpp"

#include <filesystem>
#include <memory>

namespace tolvin {

struct CLIWorkspaceTools {
    CLIWorkspaceTools() = delete;

    // Registers, in this order, `list_card_layouts`, `get_group_layout`, `focus_card`,
    // `screenshot` and `viewport_state`, bound to `projectURL`; the layout and focus tools
    // share `snapshotStore`, the live ones `runtimeBridge`. `create_project`,
    // `compile_project` and `get_slide_state` are not registered by any program;
    // `generate_image` is registered apart, when an image generator is configured:
    //     registry.registerTool(std::make_shared<CLIWorkspaceGenerateImageTool>(imageTool, runtimeBridge, projectURL));
    static void registerBoardTools(AgentToolRegistry& registry, std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore,
        std::shared_ptr<const RuntimeControlBridge> runtimeBridge, const std::filesystem::path& projectURL);
};

} // namespace tolvin
