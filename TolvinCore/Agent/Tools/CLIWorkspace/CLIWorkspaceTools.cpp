/*
 * Builds the five board tools and adds them to the registry one by one, in the order documented
 * for registerBoardTools. The shared pointers are passed on without being moved, because later
 * lines need them again.
 */
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"

namespace tolvin {

void CLIWorkspaceTools::registerBoardTools(AgentToolRegistry& registry, std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore,
    std::shared_ptr<const RuntimeControlBridge> runtimeBridge, const std::filesystem::path& projectURL)
{
    registry.registerTool(std::make_shared<ListCardLayoutsTool>(snapshotStore, projectURL));
    registry.registerTool(std::make_shared<GetGroupLayoutTool>(snapshotStore, projectURL));
    registry.registerTool(std::make_shared<FocusCardTool>(snapshotStore, runtimeBridge, projectURL));
    registry.registerTool(std::make_shared<ScreenshotTool>(runtimeBridge, projectURL));
    registry.registerTool(std::make_shared<ViewportStateTool>(runtimeBridge, projectURL));
}

} // namespace tolvin
