// The `analyze_image` tool: answers a question about one or more images with the
// configured vision model, as {"text": …}.
#pragma once

#include "Agent/AgentTool.hpp"
#include "LLM/ChatRequest.hpp"
#include "LLM/LLMChatClient.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct ImageUnderstandingRequest {
    std::string prompt {};
    // HTTP(S) URLs, data URIs, absolute or "~" paths, file URLs, or board-local sources.
    std::vector<std::string> imageUrls {};
    // 2048 when absent; passed on unchanged.
    std::optional<int64_t> maxTokens {};

    AnyCodableValue toJSON() const;
    static ImageUnderstandingRequest fromJSON(const AnyCodableValue& json);
    bool operator==(const ImageUnderstandingRequest&) const = default;
};

// The answer the model must give, and the tool's result.
struct ImageUnderstandingResponse {
    std::string text {};

    AnyCodableValue toJSON() const;
    static ImageUnderstandingResponse fromJSON(const AnyCodableValue& json);
    bool operator==(const ImageUnderstandingResponse&) const = default;
};

// Holds no state between calls. Board-local sources resolve against the project folder;
// the client reads local files only inside the folders it was given. A streamed answer
// that does not decode is asked for once more without streaming.
class ImageUnderstandingTool final : public AgentTool {
public:
    static constexpr int64_t defaultMaxTokens = 2048;

    ImageUnderstandingTool(std::shared_ptr<const LLMChatClient> client, std::optional<std::filesystem::path> projectURL);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoding error, AgentError::invalidPlan for a blank prompt or no image,
    // and the client's errors unchanged.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // The vision request for a validated prompt and resolved sources.
    static ChatRequest makeChatRequest(const std::string& prompt, const std::vector<std::string>& sources, int64_t maxTokens);
    static AnyCodableValue inputSchema();
    static AnyCodableValue outputSchema();
    // The answer format sent to the model.
    static JsonObject responseSchema();

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const LLMChatClient> m_client;
    std::optional<std::filesystem::path> m_projectURL;
};

} // namespace tolvin
