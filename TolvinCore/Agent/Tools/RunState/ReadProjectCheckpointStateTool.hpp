// The `read_project_checkpoint_state` tool: a bounded digest of a project's checkpoints
// for a planner (latest state hashes, recent mutations, per-card change summaries). Reads
// the checkpoint files and the current board; writes nothing.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

enum class ProjectCheckpointDetailLevel {
    // Card summaries capped for a planner's context.
    digest,
    full,
};

template<>
struct EnumTraits<ProjectCheckpointDetailLevel> {
    static constexpr std::string_view name = "DetailLevel";
    static constexpr std::array values {
        std::pair { ProjectCheckpointDetailLevel::digest, std::string_view("digest") },
        std::pair { ProjectCheckpointDetailLevel::full, std::string_view("full") },
    };
};

class ReadProjectCheckpointStateTool final : public AgentTool {
public:
    using DetailLevel = ProjectCheckpointDetailLevel;

    // Every field optional; limits are clamped to 1...their maximum.
    struct Request {
        std::optional<int64_t> stateLimit {};
        std::optional<int64_t> mutationLimit {};
        std::optional<int64_t> mutationWindowForCards {};
        std::optional<int64_t> maxCardSummaries {};
        std::optional<DetailLevel> detailLevel {};
        std::optional<std::vector<std::string>> cardIDs {};
        // An empty list lets no project checkpoint through.
        std::optional<std::vector<WorkspaceProjectCheckpointTrigger>> triggers {};

        bool operator==(const Request&) const = default;
        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& value);
    };

    struct Response {
        enum class Status { ok, unavailable };

        struct Limits {
            int64_t stateLimit = 0;
            int64_t mutationLimit = 0;
            int64_t mutationWindowForCards = 0;
            // Only in digest mode.
            std::optional<int64_t> maxCardSummaries {};

            bool operator==(const Limits&) const = default;
            AnyCodableValue toJSON() const;
            static Limits fromJSON(const AnyCodableValue& value);
        };

        Status status = Status::ok;
        // The tool's project folder, standardised but with its links kept.
        std::string projectPath {};
        // Only when unavailable.
        std::optional<std::string> message {};
        DetailLevel detailLevel = DetailLevel::digest;
        // Digest mode dropped card summaries.
        bool truncated = false;
        Limits limits {};
        // Only when ok.
        std::optional<WorkspaceProjectCheckpointDigest> digest {};

        bool operator==(const Response&) const = default;
        AnyCodableValue toJSON() const;
        static Response fromJSON(const AnyCodableValue& value);
    };

    static constexpr int64_t defaultStateLimit = 4;
    static constexpr int64_t maxStateLimit = 50;
    static constexpr int64_t defaultMutationLimit = 8;
    static constexpr int64_t maxMutationLimit = 80;
    static constexpr int64_t defaultMutationWindowForCards = 48;
    static constexpr int64_t maxMutationWindowForCards = 200;
    static constexpr int64_t defaultMaxCardSummaries = 20;
    static constexpr int64_t maxMaxCardSummaries = 200;

    ReadProjectCheckpointStateTool(const std::filesystem::path& projectURL, std::shared_ptr<const WorkspaceProjectMutationCheckpointStore> store);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's errors; a checkpoint read that fails is answered "unavailable".
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    const std::filesystem::path& projectURL() const { return m_projectURL; }

private:
    AgentToolSpec m_spec;
    std::filesystem::path m_projectURL;
    std::shared_ptr<const WorkspaceProjectMutationCheckpointStore> m_store;
};

template<>
struct EnumTraits<ReadProjectCheckpointStateTool::Response::Status> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array values {
        std::pair { ReadProjectCheckpointStateTool::Response::Status::ok, std::string_view("ok") },
        std::pair { ReadProjectCheckpointStateTool::Response::Status::unavailable, std::string_view("unavailable") },
    };
};

} // namespace tolvin
