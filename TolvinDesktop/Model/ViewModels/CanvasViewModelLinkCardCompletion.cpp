// Completing a link card: the "Loading..." placeholder becomes the finished card, fetched
// through a preview service of its own on the social and rich routes, with early page
// metadata shown meanwhile on the rich route. Every write is merged into "Add Link".
//
// The service calls the style-example provider and the metadata handler on threads of
// its own; each hops to the main loop before it reads or writes the board, and the
// completion's flags live on the main loop only, so the early preview is written at most
// once and never after the fetch returned.
#include "Data/Capture/HTMLSanitizer.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <future>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// What one completion keeps; read and written on the main loop only.
struct LinkCompletionState {
    // Filled by the style-example provider during a rich fetch. If it is still empty afterwards,
    // completeLinkCard does its own matching.
    StyleMatchResult keptStyleMatch;
    // The first page HTML that a snapshot brought; later snapshots do not replace it. It serves
    // the finished card when the browser payload has no HTML.
    std::optional<std::string> earlyHTML;
    std::vector<std::string> earlyImages;
    // Set only once a preview was written, so a snapshot refused for showing too little leaves the
    // way open for a later one.
    bool earlyPreviewShown = false;
    // Set on the rich route when the fetch has returned; a preview still queued on the main loop
    // then sees it and gives up.
    bool fetchFinished = false;
};

using Alive = std::weak_ptr<CanvasViewModel*>;

// An expired handle and a null pointer inside a live one both come out as null, so callers need a
// single test.
CanvasViewModel* lockedModel(const std::shared_ptr<CanvasViewModel*>& self)
{
    return self ? *self : nullptr;
}

// The early preview, the finished card and the cleared loading flag all pass the context's merge
// key through this, so they count as one step instead of three.
HistoryOverride mergedStep(const LinkCardPlaceholderContext& context)
{
    return HistoryOverride { std::nullopt, context.mergeKey, HistoryMergeMode::always() };
}

// Everything the worker-side callbacks need, copied so that they never touch the model
// away from the main loop.
struct CompletionCallbacks {
    // Sets only the link. completeLinkCard must fill the other members before it makes the
    // callbacks, because each callback copies the struct and would miss later changes.
    explicit CompletionCallbacks(Url link) : url(std::move(link)) { }

    // Weak, so that a long fetch does not keep the handle alive; it is locked only inside tasks
    // posted to the main loop.
    Alive alive;
    // Not owned: the executor has to outlive the callbacks, which post to it without first
    // checking the model.
    Executor* mainExecutor = nullptr;
    std::shared_ptr<LinkCompletionState> state;
    LinkCardPlaceholderContext context;
    Url url;
    std::optional<std::string> capturedAddress;
    std::optional<std::string> selectionNote;
    // Set on the rich route when there is a browser payload; without it the provider builds its
    // search text from the fetched page's HTML.
    std::optional<std::string> payloadSearchText;
    fs::path projectURL;
    std::function<std::vector<Url>(const std::vector<Url>&)> validate;

    // Asks the main loop for a style match and waits for it; none when the model is gone
    // or the completion is being torn down.
    LinkCardServices::StyleExampleProvider styleExampleProvider(std::stop_token stop) const
    {
        // The promise is shared because the posted task may outlive this call: after a stop
        // request the worker leaves, and the task can still set a value nobody reads.
        return [callbacks = *this, stop](const NormalizedPayload& page) -> std::optional<StyleExample> {
            auto promise = std::make_shared<std::promise<std::optional<StyleExample>>>();
            auto answer = promise->get_future();
            callbacks.mainExecutor->post([callbacks, promise, html = page.html] {
                CanvasViewModel* model = lockedModel(callbacks.alive.lock());
                if (!model) {
                    promise->set_value(std::nullopt);
                    return;
                }
                const std::string text = callbacks.payloadSearchText
                    ? *callbacks.payloadSearchText
                    : CanvasViewModel::buildSearchContentFromSanitizedHTML(html, callbacks.url);
                // Stored before the promise is fulfilled, so the match is in place by the time the
                // fetch can go on and completeLinkCard looks for it.
                callbacks.state->keptStyleMatch = model->matchStyleExample(text, callbacks.url, callbacks.context.id);
                promise->set_value(callbacks.state->keptStyleMatch.styleExample);
            });
            // Waits in slices of 50 ms, so a stop request is noticed within about one slice. A
            // plain get would hang if the main loop no longer ran the posted task.
            while (answer.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
                if (stop.stop_requested())
                    return std::nullopt;
            }
            try {
                return answer.get();
            } catch (const std::future_error&) {
                return std::nullopt;
            }
        };
    }

    // The social route keeps only the first snapshot's page HTML.
    LinkCardServices::MetadataHandler socialMetadataHandler() const
    {
        return [callbacks = *this](const LinkPreviewService::MetadataSnapshot& snapshot) {
            // Captures only the shared state and the HTML; the model is not touched, so there is
            // no handle to lock.
            callbacks.mainExecutor->post([state = callbacks.state, html = snapshot.sanitizedHTML] {
                if (!state->earlyHTML)
                    state->earlyHTML = html;
            });
        };
    }

    // The rich route shows qualifying early metadata on the loading card once.
    LinkCardServices::MetadataHandler earlyPreviewHandler() const
    {
        return [callbacks = *this](const LinkPreviewService::MetadataSnapshot& snapshot) {
            // Image checks run here on the service's thread, before the post, because validation
            // may go to the network and would stall the main loop.
            CardData provisional = CardData::from(snapshot.preview);
            CanvasViewModel::removeSVGImageURLs(provisional);
            provisional.setImages(CanvasViewModel::loadableLinkCardImageURLs(provisional.images(), callbacks.projectURL, callbacks.validate));
            provisional.setAvailableImages(
                CanvasViewModel::loadableLinkCardImageURLs(provisional.availableImages(), callbacks.projectURL, callbacks.validate));
            CanvasViewModel::reconcileLinkCardImageVisibility(provisional);
            callbacks.mainExecutor->post([callbacks, provisional = std::move(provisional), html = snapshot.sanitizedHTML]() mutable {
                if (CanvasViewModel* model = lockedModel(callbacks.alive.lock()))
                    callbacks.showEarlyPreview(*model, std::move(provisional), html);
            });
        };
    }

    void showEarlyPreview(CanvasViewModel& model, CardData provisional, const std::optional<std::string>& snapshotHTML) const
    {
        LinkCompletionState& completion = *state;
        // Kept ahead of the tests below, so a snapshot that is not fit to show can still supply
        // HTML for the finished card.
        if (!completion.earlyHTML)
            completion.earlyHTML = snapshotHTML;
        if (completion.fetchFinished || completion.earlyPreviewShown)
            return;
        const bool hasImage = !provisional.images().empty() || !provisional.availableImages().empty();
        if (!CanvasViewModel::shouldDisplayMetadataPreview(provisional.title, provisional.summary(), hasImage, url))
            return;
        // The card may have been removed or changed while the images were being checked; only a
        // link card that is still loading is overwritten.
        const CanvasCard* placed = model.card(context.id);
        if (!placed || placed->card.kind != CardKind::link || !placed->card.isLoading())
            return;
        CanvasViewModel::applyLinkPayloadOverrides(provisional, capturedAddress, selectionNote);
        // Read after the overrides, so HTML already on the record wins and the snapshot's only
        // fills a gap.
        const auto html = provisional.sanitizedHTML();
        if ((!html || html->empty()) && snapshotHTML && !snapshotHTML->empty())
            provisional.setSanitizedHTML(snapshotHTML);
        // Shown images come first and spare ones after them; completeLinkCard later appends this
        // list behind the fetched images.
        std::vector<std::string> early = provisional.images();
        for (auto& image : provisional.availableImages())
            early.push_back(std::move(image));
        completion.earlyImages = CanvasViewModel::deduplicatedImageURLsPreservingOrder(early);
        // The preview is placed as a card that is no longer loading. completeLinkCard then finds
        // it so and finishes with one write instead of two.
        provisional.setIsLoading(false);
        // The whole record is replaced below, so it has to carry the placed card's id, not the one
        // it was built with.
        provisional.id = context.id;
        model.mutateCards(mergedStep(context), [&](MutationScope& scope) {
            if (CanvasCard* card = scope.edit(context.id))
                card->card = provisional;
        });
        completion.earlyPreviewShown = true;
    }
};

// Missing and empty HTML both give none, which lets completeLinkCard fall back to the HTML of an
// early snapshot.
std::optional<std::string> payloadHTML(const std::optional<BrowserIngestionPayload>& payload)
{
    if (!payload || !payload->html || payload->html->empty())
        return std::nullopt;
    return HTMLSanitizer::sanitize(*payload->html).html;
}

LinkCardServices::PreviewFetch corePreviewFetch(const LinkPreviewService::Config& config)
{
    // Held by shared pointer, so every copy of the returned function uses the same service and
    // keeps it alive.
    auto service = std::make_shared<const LinkPreviewService>(config);
    return [service](const std::string& url, const std::optional<BrowserIngestionPayload>& payload, LinkCardServices::StyleExampleProvider provider,
               LinkCardServices::MetadataHandler handler) {
        return service->fetchLinkPreview(url, payload, std::nullopt, std::move(provider), std::move(handler));
    };
}

} // namespace

LinkPreviewService::Config CanvasViewModel::linkPreviewServiceConfig()
{
    return LinkPreviewService::Config {
        .preflightTimeout = 7.0, .renderTimeout = 12.0, .llmTimeout = 60.0, .usePreflight = false, .maxConcurrentRenders = 3
    };
}

// Takes one of three routes: social links are fetched with the metadata handler alone, rich ones
// also with a style-example provider, and the rest are not fetched and start from a fallback
// record. All then share the same steps: fill in HTML, match a style, prepare images, write the
// card. Arguments are taken by value because they must survive the suspensions.
Task<void> CanvasViewModel::completeLinkCard(LinkCardPlaceholderContext context, std::optional<BrowserIngestionPayload> browserPayload,
    std::optional<std::string> selectionNote, bool useLLM, bool hasLLMAccess, bool shouldDelayPlacement, bool setLoadingState,
    bool /*shouldScrollOnLoad*/)
{
    const auto parsed = Url::parse(context.url);
    if (!parsed) {
        // This exit has to clear the flag as well, or the board would go on showing a link as
        // loading.
        if (setLoadingState)
            isLoadingURLCard = false;
        co_return;
    }
    const Url url = *parsed;
    const bool isSocial = LinkPreviewService::supportsSocialEmbedFastPath(url);
    // Social links stay on their own route even when the language model is wanted and available.
    const bool isRich = !isSocial && useLLM && hasLLMAccess;

    CompletionCallbacks callbacks(url);
    callbacks.alive = m_self;
    callbacks.mainExecutor = &m_mainExecutor;
    callbacks.state = std::make_shared<LinkCompletionState>();
    callbacks.context = context;
    callbacks.capturedAddress = browserPayload ? unicode::trimmedUnlessBlank(browserPayload->url) : std::nullopt;
    callbacks.selectionNote = selectionNote;
    callbacks.projectURL = m_projectURL;
    callbacks.validate = linkImageValidator();
    const std::optional<std::string> pageHTML = payloadHTML(browserPayload);
    // The reference stays valid across suspensions because callbacks, held in the coroutine's
    // frame, shares ownership of the state.
    LinkCompletionState& state = *callbacks.state;

    std::optional<LinkPreview> preview;
    if (isSocial || isRich) {
        if (isRich) {
            if (browserPayload)
                callbacks.payloadSearchText = buildSearchContentFromPayload(browserPayload, url);
            // Has to happen before the fetch starts: showEarlyPreview writes only to an existing
            // loading card with this id.
            if (shouldDelayPlacement)
                insertLinkCardPlaceholder(context, creatorPosition(context.viewportCenter, Size { 360, 320 }, context.placeAtCenter));
        }
        const auto makeService = m_linkCardServices.makePreviewService ? m_linkCardServices.makePreviewService : corePreviewFetch;
        // The fetch needs a thread of its own because the style-example provider blocks until the
        // main loop answers; on the main loop it would wait for itself.
        auto run = onOwnThread([fetch = makeService(linkPreviewServiceConfig()), callbacks, isRich, payload = browserPayload](std::stop_token stop) {
            auto provider = isRich ? callbacks.styleExampleProvider(stop) : LinkCardServices::StyleExampleProvider {};
            auto handler = isRich ? callbacks.earlyPreviewHandler() : callbacks.socialMetadataHandler();
            return fetch(callbacks.url.string(), payload, std::move(provider), std::move(handler));
        });
        std::optional<LinkPreview> fetched = co_await run;
        preview = std::move(fetched);
    }

    // No preview, whether no fetch was made or it gave nothing, leads to a record built from the
    // address alone.
    CardData record = preview ? CardData::from(*preview) : CardData::fallback(url);
    if (isRich) {
        // Fetched images keep their lead and early ones fill in behind. Fetched a, b with spare c
        // and early b, d give a, b, c, d, all in the main list, and the spare list is emptied.
        if (!state.earlyImages.empty()) {
            std::vector<std::string> images = record.images();
            for (auto& image : record.availableImages())
                images.push_back(std::move(image));
            images = deduplicatedImageURLsPreservingOrder(images);
            images.insert(images.end(), state.earlyImages.begin(), state.earlyImages.end());
            record.setImages(deduplicatedImageURLsPreservingOrder(images));
            record.setAvailableImages({});
        }
        // There is no suspension between the fetch's return and this point, so a queued preview
        // either ran before the early images were merged or finds the flag set.
        state.fetchFinished = true;
    }
    const std::optional<std::string> htmlSource = pageHTML ? pageHTML : state.earlyHTML;
    applyLinkPayloadOverrides(record, callbacks.capturedAddress, selectionNote);
    if (const auto html = record.sanitizedHTML(); (!html || html->empty()) && htmlSource && !htmlSource->empty())
        record.setSanitizedHTML(htmlSource);
    // Still empty when no provider ran, as on the social and plain routes, or when its match found
    // nothing. The search text then comes from the payload, else the record's HTML, else the card
    // itself.
    if (state.keptStyleMatch.isEmpty()) {
        std::string text;
        if (browserPayload)
            text = buildSearchContentFromPayload(browserPayload, url);
        else if (const auto html = record.sanitizedHTML(); html && !html->empty())
            text = buildSearchContentFromSanitizedHTML(html, url);
        else
            text = buildSearchContentFromCard(record, url);
        state.keptStyleMatch = matchStyleExample(text, url, context.id);
    }
    applyStyleMatch(record, state.keptStyleMatch.similarCard, browserPayload.has_value());
    // Built before the record is moved from on the next line, since it needs the title.
    std::string baseName = linkImageBaseName(record.title, url);
    CardData unprepared = std::move(record);
    CardData finished = co_await prepareLinkCardImagesForDisplay(std::move(unprepared), std::move(baseName));

    // The finished record keeps the placeholder's id, so the record's id stays the placed
    // card's id.
    finished.id = context.id;
    // Looked up only now, because the board may have changed while the images were prepared and an
    // older pointer could dangle.
    const CanvasCard* placed = card(context.id);
    // A missing card counts as loading, which does no harm: the edits below test for null and then
    // write nothing.
    const bool wasLoading = !placed || (placed->card.kind == CardKind::link && placed->card.isLoading());
    finished.setIsLoading(wasLoading);
    mutateCards(mergedStep(context), [&](MutationScope& scope) {
        if (CanvasCard* edited = scope.edit(context.id))
            edited->card = finished;
    });
    // A card that was loading gets its content first, with the flag still set, and the flag is
    // cleared by a second merged write.
    if (wasLoading) {
        mutateCards(mergedStep(context), [&](MutationScope& scope) {
            if (CanvasCard* edited = scope.edit(context.id))
                edited->card.setIsLoading(false);
        });
    }
    if (!finished.images().empty() && m_taskScheduler) {
        // Only the front image is loaded ahead. The worker gets copies of the address, folder and
        // limits, so it does not reach into the model.
        if (const auto first = Url::parse(finished.images().front())) {
            m_taskScheduler->workerExecutor().post(
                [first = *first, projectURL = m_projectURL, limits = linkImageReadLimits()] { preloadImage(first, projectURL, limits); });
        }
    }
    if (setLoadingState)
        isLoadingURLCard = false;
}

} // namespace tolvin::desktop
