// The command-line tool's `generate_image`: generates (or edits and composes) images with
// the core image-generation tool and puts them on the live board as image cards through
// the running application's "create_cards" command, in one call.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/GenerateImageCards/GenerateImageCardsFlow.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Wraps the image tool: forwards its whole input contract except the wrapper-only keys
// "title", "placement" and "idempotency_key"; writes the images into the board folder the
// application shows unless the caller chose an "output_dir"; answers as a mutation result
// ("created_card_ids", "mutation", "mutation_outcome", "project_checkpoint_ref",
// "idempotency_key", "replayed", besides the image tool's own keys).
//
// Calls with the same operation key (the "idempotency_key", else one derived from the
// whole input) inside one process generate once: a later call replays the stored result,
// and a call arriving while the same key runs waits for that run. Only successful results
// (status "ok" with at least one created card) are stored and replayed; a waiter whose
// run ended otherwise runs the key itself.
class CLIWorkspaceGenerateImageTool final : public AgentTool {
public:
    // As long as the application may take for any card-creating command.
    static constexpr double createCardsTimeout = 30.0;
    static constexpr double viewportStateTimeout = 1.5;

    // `imageTool` is the core image generator ("generate_image" of the image tools): its
    // spec's schemas are extended, and its run does the generation.
    CLIWorkspaceGenerateImageTool(std::shared_ptr<AgentTool> imageTool, std::shared_ptr<const RuntimeControlBridge> runtimeBridge,
        std::filesystem::path projectURL);
    ~CLIWorkspaceGenerateImageTool() override;

    AgentToolSpec spec() const override { return m_spec; }
    // Throws AgentError::invalidPlan for a non-object input or wrapper keys of the wrong
    // type, and whatever the image tool throws; every later failure is an error result.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;
    // How many calls wait for a run of their key under way (see WaiterCount).
    size_t waitingCallCount() const;

    // A project-relative folder path with empty parts dropped ("Research//Week 1/" gives
    // "Research/Week 1"); absent for a blank or absolute path, no parts, a first part
    // ".tolvin", or any "." or ".." part.
    static std::optional<std::string> normalizedFolderRelativePath(const std::optional<std::string>& path);

private:
    class ReplayStore;
    using WrapperOptions = GenerateImageCardsFlow::WrapperOptions;

    WrapperOptions parseWrapperOptions(const JsonObject& input) const;
    AnyCodableValue generationInput(const JsonObject& input, std::stop_token stopToken) const;
    std::optional<std::string> currentFilesystemFolderRelativePath(std::stop_token stopToken) const;
    AnyCodableValue executeGenerateAndCreate(
        const AnyCodableValue& generationInput, const WrapperOptions& wrapper, const AgentToolContext& context, const std::string& operationKey, std::stop_token stopToken) const;

    AgentToolSpec m_spec;
    std::shared_ptr<AgentTool> m_imageTool;
    std::shared_ptr<const RuntimeControlBridge> m_runtimeBridge;
    std::filesystem::path m_projectURL;
    std::unique_ptr<ReplayStore> m_replayStore;
};

} // namespace tolvin
