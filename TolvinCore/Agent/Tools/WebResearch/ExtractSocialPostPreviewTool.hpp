// `extract_social_post_preview`: the messenger-style preview (title, description, main
// image, site name, further images) of a post on X, Reddit, YouTube or Instagram, made
// by the link preview service's social path without asking an LLM.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Data/Model/LinkPreviewModels.hpp"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tolvin {

// Immutable after construction; calls may run concurrently.
class ExtractSocialPostPreviewTool final : public AgentTool {
public:
    // Never throws; absent when no preview could be made.
    using PreviewFetcher = std::function<std::optional<LinkPreview>(std::string_view url, std::stop_token)>;

    // Without a fetcher, each call asks a link preview service of its own (no cache
    // shared between calls).
    explicit ExtractSocialPostPreviewTool(PreviewFetcher previewFetcher = {});

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's error, or AgentError::invalidPlan for a URL that is not on
    // one of the services' hosts and when the fetcher gives nothing.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // "x.com/twitter.com, reddit.com/redd.it, …": each service's main and second host.
    static std::string hostList(std::string_view separatorBeforeLast = ", ");

private:
    AgentToolSpec m_spec;
    PreviewFetcher m_previewFetcher;
};

} // namespace tolvin
