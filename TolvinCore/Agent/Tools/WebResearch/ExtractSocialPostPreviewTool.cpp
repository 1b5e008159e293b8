/*
 * Turns a social post URL into a flat JSON preview. run decodes the input, trims the URL, matches
 * it to a provider, calls the preview fetcher and copies the resulting LinkPreview into a
 * Response, whose toJSON sets the key names. The constructor fixes the spec and the fetcher, and
 * run only reads the fetcher afterwards. The provider table drives hostList, which feeds the input
 * schema, the spec's notes and the error for an unsupported URL, so the three name the same hosts.
 */
#include "Agent/Tools/WebResearch/ExtractSocialPostPreviewTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Data/Generation/LinkPreviewService.hpp"
#include "Data/Model/SocialEmbedProvider.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

// The order here is the order in which hostList names the hosts. run does not consult this table
// to accept a URL, so a provider left out of it would merely go unmentioned in the schema, the
// notes and the error text.
constexpr std::array allProviders { SocialEmbedProvider::x, SocialEmbedProvider::reddit, SocialEmbedProvider::youtube, SocialEmbedProvider::instagram };

// The switch has no default, and instagram leaves it by break so that the function ends in a
// return on every path. An enumerator without its own case would also come out as "instagram", so
// a new provider needs a case here as well as an entry in allProviders.
std::string_view platformName(SocialEmbedProvider provider)
{
    switch (provider) {
    case SocialEmbedProvider::x:
        return "x";
    case SocialEmbedProvider::reddit:
        return "reddit";
    case SocialEmbedProvider::youtube:
        return "youtube";
    case SocialEmbedProvider::instagram:
        break;
    }
    return "instagram";
}

struct Request {
    std::string url {};

    AnyCodableValue toJSON() const { return JsonObject { { "url", url } }; }
    static Request fromJSON(const AnyCodableValue& value) { return { JsonKeyedReader(value).decode<std::string>("url") }; }
};

// The optional members are the ones outputSchema allows to be null. The keys written by toJSON and
// those in that schema have to change together.
struct Response {
    std::string url;
    std::string canonicalURL;
    std::string platform;
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> image;
    std::optional<std::string> siteName;
    std::string domain;
    std::string category;
    std::vector<std::string> additionalImages;

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("url", url)
            .encode("canonical_url", canonicalURL)
            .encode("platform", platform)
            .encode("title", title)
            .encodeIfPresent("description", description)
            .encodeIfPresent("image", image)
            .encodeIfPresent("site_name", siteName)
            .encode("domain", domain)
            .encode("category", category)
            .encode("additional_images", additionalImages)
            .finish();
    }
};

// Falls back to the first additional image when the preview has no main one. That image is not
// taken out of the list: with no main image and additional images a and b, the result has "image"
// a and "additional_images" still a, b.
std::optional<std::string> primaryImageURL(const LinkPreview& preview)
{
    if (preview.image)
        return preview.image->url;
    if (!preview.additionalImages.empty())
        return preview.additionalImages.front().url;
    return std::nullopt;
}

std::optional<LinkPreview> defaultPreview(std::string_view url, std::stop_token)
{
    const LinkPreviewService service(LinkPreviewService::Config {
        .preflightTimeout = 7.0,
        .renderTimeout = 12.0,
        .llmTimeout = 60.0,
        .usePreflight = false,
        .maxConcurrentRenders = 3,
    });
    return service.fetchLinkPreview(url);
}

AnyCodableValue inputSchema()
{
    return JsonObject {
        { "type", "object" },
        { "properties", JsonObject { { "url", JsonObject {
                                                  { "type", "string" },
                                                  { "description", "Social post URL from " + ExtractSocialPostPreviewTool::hostList(", or ") + "." },
                                              } } } },
        { "required", JsonArray { "url" } },
    };
}

AnyCodableValue outputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "url": { "type": "string" },
            "canonical_url": { "type": "string" },
            "platform": { "type": "string" },
            "title": { "type": "string" },
            "description": { "type": ["string", "null"] },
            "image": { "type": ["string", "null"] },
            "site_name": { "type": ["string", "null"] },
            "domain": { "type": "string" },
            "category": { "type": "string" },
            "additional_images": { "type": "array", "items": { "type": "string" } }
        },
        "required": ["url", "canonical_url", "platform", "title", "description", "image", "site_name", "domain", "category", "additional_images"]
    })");
}

} // namespace

// The first two domains of a profile are read by index, so each provider in the table must list at
// least two. separatorBeforeLast applies only to the final entry: with ", or " the four providers
// come out in the form "a/b, c/d, e/f, or g/h".
std::string ExtractSocialPostPreviewTool::hostList(std::string_view separatorBeforeLast)
{
    std::string list;
    for (size_t index = 0; index < allProviders.size(); ++index) {
        if (index > 0)
            list += index + 1 == allProviders.size() ? separatorBeforeLast : std::string_view(", ");
        const auto& domains = socialEmbedProfile(allProviders[index]).domains;
        list += std::string(domains[0]) + "/" + std::string(domains[1]);
    }
    return list;
}

// hostList and the schema builders need no object, so they can be called while m_spec is still
// being built. An empty fetcher is replaced here because calling an empty std::function throws;
// run can therefore call m_previewFetcher without testing it.
ExtractSocialPostPreviewTool::ExtractSocialPostPreviewTool(PreviewFetcher previewFetcher)
    : m_spec {
        .name = "extract_social_post_preview",
        .summary = "Extract messenger-style title, description, and image for social post URLs (X/Reddit/YouTube/Instagram) without LLM analysis.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .examples = JsonArray {
            JsonObject { { "url", "https://x.com/example_user/status/1234567890" } },
            JsonObject { { "url", "https://www.reddit.com/r/example/comments/abc123/sample_post/" } },
            JsonObject { { "url", "https://www.youtube.com/watch?v=dQw4w9WgXcQ" } },
            JsonObject { { "url", "https://www.instagram.com/p/ABC123xyz/" } },
        },
        .notes = "Supported hosts: " + hostList() + ".",
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_previewFetcher(previewFetcher ? std::move(previewFetcher) : PreviewFetcher(defaultPreview))
{
}

AnyCodableValue ExtractSocialPostPreviewTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto request = decode<Request>(input);
    const std::string url = unicode::trimmingWhitespace(request.url);
    const auto parsed = Url::parse(url);
    // A URL that does not parse and one on an unsupported host both leave the provider empty, so
    // the single test below covers the two and *provider can be read further down.
    const auto provider = parsed ? LinkPreviewService::resolveSocialEmbedProvider(*parsed) : std::nullopt;
    if (url.empty() || !provider)
        throw AgentError::invalidPlan("extract_social_post_preview requires a valid supported URL (" + hostList() + ").");
    const auto preview = m_previewFetcher(url, stopToken);
    // Tested before the preview itself, so that a cancelled call whose fetch came back empty
    // reports the cancellation and not a failed retrieval.
    if (stopToken.stop_requested())
        throw CancellationError();
    if (!preview)
        throw AgentError::invalidPlan("extract_social_post_preview failed to retrieve social post metadata.");

    // "url" echoes the caller's trimmed address, while "canonical_url" is the one the preview
    // carries; the two may differ. additionalImages starts empty and is filled below with the
    // addresses alone.
    Response response {
        .url = url,
        .canonicalURL = preview->url,
        .platform = std::string(platformName(*provider)),
        .title = preview->title,
        .description = preview->summary,
        .image = primaryImageURL(*preview),
        .siteName = preview->source.siteName,
        .domain = preview->source.domain,
        .category = std::string(rawValue(preview->category)),
    };
    for (const auto& image : preview->additionalImages)
        response.additionalImages.push_back(image.url);
    return response.toJSON().roundTripped();
}

} // namespace tolvin
