// The `read_observation_artifact` tool: a planner reads back, chunk by chunk, a tool output
// that was too long to show it and was parked in the run's artifact store.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RunState/AgentObservationArtifactStore.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tolvin {

class ReadObservationArtifactTool final : public AgentTool {
public:
    struct Request {
        std::string artifactID {};
        std::optional<int64_t> offsetChars {};
        std::optional<int64_t> maxChars {};

        bool operator==(const Request&) const = default;
        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& value);
    };

    // Absent optional fields are left out: a "not_found" answer has no content, tool name,
    // truncation mark, creation time or paging keys, and an "ok" answer no message.
    struct Response {
        enum class Status { ok, notFound };

        Status status = Status::ok;
        std::string artifactID {};
        std::optional<std::string> toolName {};
        int64_t chars = 0;
        std::optional<bool> truncated {};
        std::optional<Date> createdAt {};
        std::optional<std::string> content {};
        int64_t offsetChars = 0;
        int64_t returnedChars = 0;
        int64_t maxChars = 0;
        std::optional<bool> hasMore {};
        std::optional<int64_t> nextOffsetChars {};
        std::optional<std::string> message {};

        bool operator==(const Response&) const = default;
        AnyCodableValue toJSON() const;
        static Response fromJSON(const AnyCodableValue& value);
    };

    static constexpr int64_t defaultMaxChars = 4000;
    static constexpr int64_t minChunkChars = 256;
    static constexpr int64_t maxChunkChars = 8000;

    explicit ReadObservationArtifactTool(std::shared_ptr<const AgentObservationArtifactStore> store);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's errors; an unknown id is answered "not_found", and offsets and
    // sizes out of range are clamped.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // `maxChars` characters of `text` from `offsetChars` on (fewer at its end); empty for a
    // size of 0 or less or an offset at or past the end.
    static std::string chunk(std::string_view text, int64_t offsetChars, int64_t maxChars);

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const AgentObservationArtifactStore> m_store;
};

template<>
struct EnumTraits<ReadObservationArtifactTool::Response::Status> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array values {
        std::pair { ReadObservationArtifactTool::Response::Status::ok, std::string_view("ok") },
        std::pair { ReadObservationArtifactTool::Response::Status::notFound, std::string_view("not_found") },
    };
};

} // namespace tolvin
