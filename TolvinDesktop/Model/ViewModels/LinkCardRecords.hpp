// What the link-card features of the canvas model hand around: a template pass's result,
// a style match, the search of similar cards they ask, and the services a link's
// completion uses outside the model.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Data/Generation/LinkPreviewService.hpp"
#include "Data/Model/LinkPreviewModels.hpp"
#include "Data/Model/StyleExample.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardData.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin::desktop {

// One pass of link-card templates over a card list.
struct LinkCardTemplateSynchronization {
    CanvasCardList cards;
    bool didChange = false;
    // Groups whose children changed.
    std::set<Uuid> affectedGroupIds;
    // Siblings whose card record was replaced.
    std::set<Uuid> affectedCardIds;
};

// An existing card whose presentation a new link card takes over; all three set, or none.
struct StyleMatchResult {
    std::optional<StyleExample> styleExample;
    std::optional<CardData> similarCard;
    std::optional<Uuid> similarAnchorId;

    bool isEmpty() const { return !similarCard; }
};

// A card id and its similarity score, best first.
using StyleMatchCandidate = std::pair<Uuid, float>;

// The semantic search over the board's cards that style matching asks (the Open Quickly
// model's). Main thread.
class SimilarCardSearch {
public:
    virtual ~SimilarCardSearch() = default;
    // Brings the index up to date with the cards; loads no model unless asked.
    virtual void indexCards(const CanvasCardList& cards, std::string_view reason, bool loadModelIfNeeded) = 0;
    // At most `limit` candidates of at least `minScore`, best first; empty without a
    // provider or on an error.
    virtual std::vector<StyleMatchCandidate> findSimilarCardIds(std::string_view content, int limit, float minScore) = 0;
};

// How far images named by pages are read when they are preloaded, measured or rasterised.
struct LinkImageReadLimits {
    static constexpr std::string_view maximumBytesKey = "linkImageReadMaximumBytes";
    static constexpr std::string_view timeoutSecondsKey = "linkImageReadTimeoutSeconds";

    size_t maximumBytes = size_t(20) << 20;
    std::chrono::seconds timeout { 15 };
};

// What link-card completion uses outside the canvas model. Every member has a default
// used when it is empty.
struct LinkCardServices {
    using StyleExampleProvider = LinkPreviewService::StyleExampleProvider;
    using MetadataHandler = LinkPreviewService::MetadataHandler;
    // One completion's preview fetch: blocks a worker thread; the provider and the handler
    // run on threads of the service.
    using PreviewFetch = std::function<std::optional<LinkPreview>(const std::string& url,
        const std::optional<BrowserIngestionPayload>& browserPayload, StyleExampleProvider provider, MetadataHandler handler)>;

    // Makes the preview service of one completion; default: the core's LinkPreviewService.
    std::function<PreviewFetch(const LinkPreviewService::Config& config)> makePreviewService;
    // The URLs that pass the strict image check, in order; blocks a worker. Default:
    // CardImageHelper::validateImageURLs with the core's HTTP client.
    std::function<std::vector<Url>(const std::vector<Url>& urls)> validateImages;
    // An SVG drawing as PNG bytes at a pixel size; none when it cannot be drawn. Blocks.
    // Default: none, so no SVG becomes a PNG (the "SVG" picture takes its place).
    std::function<std::optional<std::string>(std::string_view svg, Size pixelSize)> rasterizeSVG;
    // The read limits of page images; default: the settings' or LinkImageReadLimits'.
    std::optional<LinkImageReadLimits> readLimits;
};

} // namespace tolvin::desktop
