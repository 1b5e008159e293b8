#include "Pipeline/Execution/ExecutableNode.hpp"

#include "Pipeline/PipelineError.hpp"
#include "Pipeline/PipelineWebServices.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

constexpr std::chrono::seconds renderTimeout { 18 };

// Each address with its variable, file and time placeholders filled (the input is empty,
// so input placeholders stay), trimmed; blank ones dropped.
std::vector<std::string> resolveURLs(const URLInputNode& node, const PipelineContext& context)
{
    std::vector<std::string> urls;
    for (const auto& entry : node.urls) {
        auto text = unicode::trimmingWhitespace(context.resolveTemplate(entry, NodeOutput::empty()));
        if (!text.empty())
            urls.push_back(std::move(text));
    }
    return urls;
}

NormalizedPayload renderURL(const std::string& text, const PipelineWebServices& services)
{
    const auto url = Url::parse(text);
    if (!url)
        throw PipelineError::invalidInput("Invalid URL: " + text);
    return services.renderPage(*url, renderTimeout);
}

AnyCodableValue imageToJSON(const NormalizedImage& image)
{
    JsonObject object { { "url", image.url } };
    if (image.width)
        object.set("width", *image.width);
    if (image.height)
        object.set("height", *image.height);
    if (image.alt)
        object.set("alt", *image.alt);
    return object;
}

// The payload under its field names; optional fields only when set.
AnyCodableValue payloadToJSON(const NormalizedPayload& payload)
{
    JsonObject object { { "url", payload.url } };
    const std::pair<const char*, const std::optional<std::string>*> texts[] {
        { "canonical", &payload.canonical },
        { "siteName", &payload.siteName },
        { "language", &payload.language },
        { "title", &payload.title },
        { "summary", &payload.summary },
        { "html", &payload.html },
        { "logoURL", &payload.logoURL },
        { "iconURL", &payload.iconURL },
    };
    for (const auto& [key, value] : texts) {
        if (*value)
            object.set(key, **value);
    }
    JsonArray images;
    for (const auto& image : payload.images)
        images.push_back(imageToJSON(image));
    object.set("images", std::move(images));
    if (!payload.rawMeta.empty()) {
        JsonObject meta;
        for (const auto& [name, content] : payload.rawMeta)
            meta.set(name, content);
        object.set("rawMeta", std::move(meta));
    }
    return object;
}

} // namespace

// Renders the addresses one after another: one page gives its payload object, several an
// array of them in order. The first failure ends the node.
NodeOutput execute(const URLInputNode& node, const NodeOutput&, PipelineContext& context)
{
    const auto urls = resolveURLs(node, context);
    if (urls.empty())
        return NodeOutput::empty();
    const auto services = PipelineWebServices::current();
    if (urls.size() == 1)
        return NodeOutput::json(payloadToJSON(renderURL(urls.front(), services)));
    JsonArray payloads;
    for (const auto& url : urls)
        payloads.push_back(payloadToJSON(renderURL(url, services)));
    return NodeOutput::json(std::move(payloads));
}

} // namespace tolvin
