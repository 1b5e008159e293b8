// Turns one placed card and the cards below it into the share bundle: the shared cards
// in a pre-order walk (children in the order of the board's card list, chat cards and
// what lies below them left out), each with its payload as JSON whose local file
// references point at media items.
//
// A publish happens in two steps so that nothing is read before the user approved what
// must be approved: prepareExport walks, rewrites and finds every file; readMedia then
// reads them. buildExport does both, asking `approve` in between.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Services/Sharing/ShareExportDocument.hpp"
#include "Model/Services/Sharing/ShareLocalResources.hpp"

#include "Platform/AnyCodableValue.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tolvin::desktop {

// A bundle whose media files have been found but not read.
struct PreparedShareExport {
    std::filesystem::path projectURL {};
    // Its media list is empty until readMedia.
    ShareExportDocument document {};
    // Sorted by id as text.
    std::vector<SharePendingMedia> pendingMedia {};

    // The files from outside the project and the deleted board resources, in media order.
    std::vector<ShareFileApproval> filesNeedingApproval() const;
};

struct ShareBundler {
    ShareBundler() = delete;

    // Answers whether the listed files may be read and uploaded.
    using Approval = std::function<bool(const std::vector<ShareFileApproval>&)>;

    // The walk, the browser refusal first (nothing is read before it), then the cards and
    // their payloads. Throws ShareExportError, or the coding and card storage errors.
    static PreparedShareExport prepareExport(const CanvasCard& rootCard, const CanvasCardList& allCards,
        const std::filesystem::path& projectURL, ShareExportMode mode);
    // Reads every pending file into the document's media list.
    static ShareExportDocument readMedia(const PreparedShareExport& prepared);
    // Both steps. When files need approval, `approve` is asked once with all of them; an
    // empty `approve` refuses, and a refusal throws unapprovedLocalFiles before any file
    // is read.
    static ShareExportDocument buildExport(const CanvasCard& rootCard, const CanvasCardList& allCards,
        const std::filesystem::path& projectURL, ShareExportMode mode, const Approval& approve = {});

    // The first browser card of the tree in walk order, chat cards included.
    static const CanvasCard* unsupportedBrowserCard(const CanvasCard& rootCard, const CanvasCardList& allCards);
    // The shared cards in collection order: each id once, cycles ended.
    static std::vector<const CanvasCard*> collectShareableCards(const CanvasCard& rootCard, const CanvasCardList& allCards);

    // Bodies given as external descriptors ({"mode": "external", "path": …}, the stored
    // record's form) under "markdownSource", "htmlSource", "cssSource", "jsSource" or a
    // table's "dataSource", read into "markdown", "html", "css", "js" or "columns" and
    // "rows". Desktop payloads carry their bodies inline and pass unchanged. Paths outside
    // the project are refused (invalidExternalSourcePath).
    static JsonObject inlineExternalSources(JsonObject payload, const CanvasCard& card, CardKind kind,
        const std::filesystem::path& projectURL);
    // The card's payload as the share service receives it, its keys sorted.
    static AnyCodableValue processedPayload(const CanvasCard& card, ShareBundlerContext& context);

    // Stands in for a stored hero-image ratio that a link card with a visible image lacks.
    static constexpr double defaultHeroImageAspectRatio = 1.5007824726134584;
};

} // namespace tolvin::desktop
