// The language-model half of link previews: serialises a crawled page into the
// "page_payload" input of the built-in "LinkPreviewGenerator" pipeline, runs it, and turns
// its structured answer and saved classification into a LinkPreview, whose images are
// then matched back to the crawled ones.
#pragma once

#include "Data/Model/LinkPreviewModels.hpp"
#include "Data/Model/NormalizedPayload.hpp"
#include "Data/Model/StyleExample.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

class LinkPreviewPipelineService {
public:
    static constexpr std::string_view pipelineName = "LinkPreviewGenerator";
    static constexpr std::string_view payloadInputName = "page_payload";
    static constexpr std::string_view classificationFileName = "classification";
    static constexpr size_t maximumImageLines = 10;
    static constexpr size_t maximumMetaEntries = 30;

    static LinkPreviewPipelineService& shared();

    // Blocks while the pipeline runs; not on the main executor. `timeout` bounds nothing
    // here: callers that need a bound impose it. Throws the pipeline's errors, decoding
    // errors of its answer, and PipelineError "Classification not found in saved files".
    LinkPreview generate(const NormalizedPayload& from, const std::optional<StyleExample>& styleExample, double timeout) const;

    // The compact JSON text of the pipeline's one input.
    static std::string buildPayloadJSON(const NormalizedPayload& from, const std::optional<StyleExample>& styleExample);
    // The page's HTML for the model: no-break spaces as blanks, at most 20000 characters;
    // empty without HTML.
    static std::string clipHTML(const std::optional<std::string>& html);
    // The decoded answer and classification made into a preview (no post-processing).
    static LinkPreview previewFromPipelineJSON(const AnyCodableValue& output, const AnyCodableValue& classification);
    // The rule-based extractor's say, the page HTML, a hero from the crawl when the
    // model gave none, and image addresses matched back to crawled ones.
    static LinkPreview postProcess(const LinkPreview& preview, const NormalizedPayload& payload);
    // The crawled address equal to `url`, or equal to it once "()" is deleted from both.
    static std::optional<std::string> findMatchingPayloadURL(const std::string& url, const std::vector<NormalizedImage>& in);
    static std::optional<NormalizedImage> bestImage(const std::vector<NormalizedImage>& from);
    // The best crawled image, else the first http(s) logo, og/twitter image or icon.
    static std::optional<LPImage> fallbackHeroImage(const NormalizedPayload& from);

private:
    LinkPreviewPipelineService() = default;
};

} // namespace tolvin
