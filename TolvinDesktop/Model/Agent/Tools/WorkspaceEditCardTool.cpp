/*
 * Carries out a list of edits to canvas cards and reports one result for each. execute takes the
 * edits in order through applyEdit, which has applyFields change a copy of the card's data, waits
 * for image checks and HTML compilation where needed, and writes the copy back only when no error
 * was found. The canvas or the card may be gone after such a wait, so pointers are fetched anew,
 * and the fields are applied again after an image check or when the card's data changed during a
 * compile. Requested parents without a move collect in Run and are placed after the last edit;
 * only then are cards compared with their baselines.
 */
#include "Model/Agent/Tools/WorkspaceEditCardTool.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardContentEdits.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardSourceEdits.hpp"
#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileService.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Platform/Http.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using Reporter = WorkspaceMutationCheckpointReporter;
using EditResult = editcards::EditResult;

// The message of a successful edit starts with this text, and execute looks for it there to swap
// in noChangesMessage when the card ends up as it was. Text put in front of it would stop that
// swap.
constexpr std::string_view appliedMessage = "Applied edits.";
constexpr std::string_view noChangesMessage = "No changes applied.";
constexpr std::string_view noFieldsMessage =
    "No supported edit fields provided. Use markdown for rich_text and html/css/js/source_edits(/persisted_state/public_functions/size) for "
    "html updates.";
constexpr std::string_view htmlOnlyMessage =
    "html/css/js/source_edits/allow_remote_assets/persisted_state/public_functions/size are only supported for html cards.";
constexpr std::string_view localLinkMessage =
    "item_url must be a local path (file://, absolute path, project-relative path, or existing legacy resources/...) when item_source=local.";

// Keeps the card id as the request spelled it, since it may not even parse as a Uuid.
EditResult failed(size_t index, const std::string& cardId, std::string message,
    std::optional<std::vector<HTMLCardCompileDiagnostic>> diagnostics = std::nullopt)
{
    return {
        .requestIndex = static_cast<int64_t>(index),
        .cardId = cardId,
        .status = "error",
        .message = std::move(message),
        .changed = false,
        .diagnostics = std::move(diagnostics),
    };
}

// A blank goes between messages but not before the first: "a" and "b" give "a b", and an empty
// list gives empty text.
std::string joined(const std::vector<std::string>& messages)
{
    std::string text;
    for (const auto& message : messages)
        text += (text.empty() ? "" : " ") + message;
    return text;
}

std::vector<std::string> strings(const std::vector<Url>& urls)
{
    std::vector<std::string> texts;
    for (const auto& url : urls)
        texts.push_back(url.string());
    return texts;
}

// Whether `cardId` would lie inside `parent` once the parents still to be placed are
// placed: the chain up from `parent`, a waiting assignment before the board's own.
bool closesParentCycle(const Uuid& cardId, const Uuid& parent, const CanvasViewModel& model, const std::map<Uuid, std::optional<Uuid>>& pending)
{
    // If A already waits to go into B and B now asks for parent A, the walk starts at A, finds the
    // waiting step A → B, reaches B and returns true, though the board itself shows no such chain
    // yet. The visited set ends the walk should the chain loop without meeting cardId.
    std::set<Uuid> visited;
    for (std::optional<Uuid> current = parent; current && visited.insert(*current).second;) {
        if (*current == cardId)
            return true;
        if (const auto waiting = pending.find(*current); waiting != pending.end()) {
            // A waiting assignment to no parent ends the chain here, even if the board still shows
            // the card inside another.
            current = waiting->second;
        } else {
            const CanvasCard* card = model.card(*current);
            current = card ? card->parentID : std::nullopt;
        }
    }
    return false;
}

} // namespace

// The state of one run of the tool.
struct WorkspaceEditCardTool::Run {
    // Absent when the canvas was already gone as the run began.
    std::optional<fs::path> projectURL;
    // Each card as it was before the first edit of this request that named it; later edits of the
    // same card leave the entry alone.
    std::map<Uuid, CardMutationBaseline> baselines;
    // Card → requested parent, placed at the end of the request.
    std::map<Uuid, std::optional<Uuid>> pendingParents;
};

// What the images of an edit need checked.
struct WorkspaceEditCardTool::ImageRequest {
    // For a card that is not a link this holds a single URL, since applyImages drops the rest
    // before asking for the check.
    std::vector<Url> urls;
    std::string baseName;
    bool isLinkCard = false;
};

// Both lists are empty when no URL was left to validate; applyImages then treats the images as
// invalid.
struct WorkspaceEditCardTool::ImageOutcome {
    std::vector<Url> validURLs;
    std::vector<Url> invalidURLs;
};

// One application of an edit's fields to a copy of its card.
struct WorkspaceEditCardTool::FieldPass {
    // The card's data the pass started from, and the edited copy.
    CardData startedFrom;
    // Reaches the board only through applyEdit, and only if errors stays empty, so a setter that
    // ran before a later field failed has no effect on the card.
    CardData working;
    // One entry is enough to refuse the whole edit. Fields after a failed one are still looked at,
    // so a single reply can name several problems.
    std::vector<std::string> errors;
    // These do not stop the edit; they are added to its success message.
    std::vector<std::string> warnings;
    std::optional<std::vector<HTMLCardCompileDiagnostic>> diagnostics;
    std::optional<Size> requestedSize;
    // Present when "parent_id" resolved.
    std::optional<std::optional<Uuid>> requestedParent;
    // The point the card's centre should land on, not its corner.
    std::optional<Point> moveTarget;
    // Set when the HTML text was replaced or edited; it decides whether the resource references in
    // it are checked.
    bool touchedDocument = false;
    // Set when HTML, CSS or script was touched; it decides whether applyEdit compiles. An edit of
    // only the persisted state or the size leaves it false.
    bool touchedCompilationSource = false;
    // Images that must be checked before the pass can finish.
    std::optional<ImageRequest> imageRequest;
};

// The services used outside a substitute setup. normalizeSVGImages stays empty on purpose of its
// check in checkImages, which then turns to the canvas view model for that step.
WorkspaceEditCardTool::Services WorkspaceEditCardTool::Services::standard()
{
    return {
        .compileHTML = [](HTMLCardCompileSource source, fs::path projectURL) {
            return HTMLCardCompileService::shared().compile(std::move(source), std::move(projectURL));
        },
        .validateImages = [](std::vector<Url> urls) {
            return CardImageHelper::validateImageURLs(urls, CardImageHelper::ValidationMode::strict, HttpClient::shared());
        },
        .normalizeSVGImages = {},
        .homeFolder = CardImageHelper::homeFolder(),
    };
}

WorkspaceEditCardTool::CardMutationBaseline WorkspaceEditCardTool::CardMutationBaseline::of(const CanvasCard& card)
{
    return { card.card, card.position, card.parentID, card.actualWidth, card.actualHeight, card.zIndex };
}

// Without allowedCardIds no card is out of scope. With it, the set limits the cards that can be
// edited and is also handed on when a parent is resolved.
WorkspaceEditCardTool::WorkspaceEditCardTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds, Services services)
    : m_spec(WorkspaceRuntimeToolContracts::editCardsSpec())
    , m_viewModel(viewModel)
    , m_allowedCardIds(std::move(allowedCardIds))
    , m_services(std::move(services))
{
}

Task<AnyCodableValue> WorkspaceEditCardTool::run(AnyCodableValue input, AgentToolContext)
{
    // The canvas can be gone by the time the tool is called, so this is tested before the input is
    // decoded.
    if (!m_viewModel.get())
        throw AgentError::invalidPlan("edit_cards unavailable (missing canvas view model).");
    editcards::Request request = editcards::decodeRequest(input);
    auto output = co_await execute(std::move(request));
    co_return output;
}

// MARK: Rules

bool WorkspaceEditCardTool::hasCardChanged(const CardMutationBaseline& baseline, const CanvasCard& card)
{
    // The card data, parent and stacking order must match exactly, while position and size below
    // are compared with a tolerance.
    if (!(baseline.card == card.card) || baseline.parentID != card.parentID || baseline.zIndex != card.zIndex)
        return true;
    // A difference of up to and including 0.5 counts as unchanged, so small layout rounding is not
    // reported as an edit: x going from 100 to 100.4 is no change, from 100 to 100.6 is one.
    return std::abs(baseline.position.x - card.position.x) > 0.5 || std::abs(baseline.position.y - card.position.y) > 0.5
        || std::abs(baseline.actualWidth - card.actualWidth) > 0.5 || std::abs(baseline.actualHeight - card.actualHeight) > 0.5;
}

WorkspaceEditCardTool::ParentAssignmentResolution WorkspaceEditCardTool::resolveParentAssignment(const std::string& rawValue,
    const Uuid& cardId, const CanvasCardList& cards) const
{
    // Tested first so that a card naming itself gets its own message rather than the one about
    // descendants. Text that is not a Uuid passes on to the shared resolver, which shares its
    // rules with card creation.
    if (const auto named = Uuid::fromString(unicode::trimmingWhitespace(rawValue)); named && *named == cardId)
        return { .failure = "parent_id cannot be the same as card_id." };
    const auto resolved = WorkspaceCreateCardTool::resolveParentAssignment(rawValue, cards, m_allowedCardIds);
    if (resolved.failure)
        return { .failure = resolved.failure };
    // Placing a card inside its own subtree would close a loop in the parent chain. This sees only
    // parents already on the board; applyEdit covers those still waiting.
    if (resolved.parent && collectMoveTargets(cardId, cards).contains(*resolved.parent))
        return { .failure = "parent_id cannot point to a descendant of the edited card." };
    // An empty parent with no failure is a valid answer and means the card should have no parent.
    return { .parent = resolved.parent };
}

std::set<Uuid> WorkspaceEditCardTool::collectMoveTargets(const Uuid& rootId, const CanvasCardList& cards)
{
    // A breadth-first walk from the root through the parent links; the result includes the root
    // itself. A card is queued only when it is first inserted, so the walk ends even if the links
    // form a loop.
    std::set<Uuid> targets { rootId };
    std::deque<Uuid> queue { rootId };
    while (!queue.empty()) {
        const Uuid parent = queue.front();
        queue.pop_front();
        for (const auto& card : cards) {
            if (card->parentID == parent && targets.insert(card->id).second)
                queue.push_back(card->id);
        }
    }
    return targets;
}

std::optional<std::string> WorkspaceEditCardTool::moveToRefusal(const editcards::Coordinates& point)
{
    // Must come before the bounds test and the message, which are meant for real numbers and not
    // for NaN or infinity.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return "move_to coordinates must be finite numbers.";
    const Rect bounds = CanvasViewModel::canvasBounds();
    if (WorkspaceCreateCardTool::contains(bounds, { point.x, point.y }))
        return std::nullopt;
    const auto whole = WorkspaceCreateCardTool::wholeNumberText;
    return "Requested move_to (" + whole(point.x) + ", " + whole(point.y) + ") is outside canvas bounds x:[" + whole(bounds.minX()) + "..."
        + whole(bounds.maxX()) + "], y:[" + whole(bounds.minY()) + "..." + whole(bounds.maxY()) + "].";
}

std::optional<std::string> WorkspaceEditCardTool::normalizeLocalLinkURL(std::string_view text, const std::optional<fs::path>& projectURL) const
{
    // Gives nothing when the text does not resolve to a permitted file URL, when that has no file
    // path, or when nothing exists at the path. The error_code form of exists reports a file
    // system failure as a plain false instead of throwing.
    const auto url = CardImageHelper::permittedLocalFileURL(text, projectURL, m_services.homeFolder);
    const auto path = url ? url->filePath() : std::nullopt;
    std::error_code error;
    if (!path || !fs::exists(*path, error))
        return std::nullopt;
    return url->string();
}

std::optional<Url> WorkspaceEditCardTool::resolvedImageURL(std::string_view text, const std::optional<fs::path>& projectURL) const
{
    // Remote URLs pass through as they are. A file URL is resolved a second time by the stricter
    // lookup, so a local image has to be one that permittedLocalFileURL accepts.
    const auto url = CardImageHelper::url(text, projectURL);
    if (!url || !url->isFileURL())
        return url;
    return CardImageHelper::permittedLocalFileURL(text, projectURL, m_services.homeFolder);
}

// MARK: Fields

void WorkspaceEditCardTool::applyImages(FieldPass& pass, const std::vector<std::string>& texts, const std::optional<ImageOutcome>& images,
    const std::optional<fs::path>& projectURL) const
{
    CardData& card = pass.working;
    const bool isLink = card.kind == CardKind::link;
    if (!isLink && card.kind != CardKind::image) {
        pass.errors.emplace_back("Images are only supported for item or image cards.");
        return;
    }
    // An empty list is a request to remove the pictures. A link card can do without them and hides
    // its image area, but an image card has nothing else to show and refuses.
    if (texts.empty()) {
        if (isLink) {
            card.setImages({});
            card.setIsImageHidden(true);
        } else {
            pass.errors.emplace_back("Image card requires a non-empty image url.");
        }
        return;
    }
    // Texts that do not resolve are dropped here without a warning; it is an error only if none is
    // left.
    std::vector<Url> urls;
    for (const auto& text : texts) {
        if (auto url = resolvedImageURL(text, projectURL))
            urls.push_back(std::move(*url));
    }
    if (urls.empty()) {
        pass.errors.emplace_back(isLink ? "Item card requires a valid image url." : "Image card requires a valid image url.");
        return;
    }
    // An image card holds one picture, so the first usable URL wins. The check above guarantees at
    // least one element, which keeps begin() + 1 within the list.
    if (!isLink)
        urls.erase(urls.begin() + 1, urls.end());
    // The first pass stops here: validation has to be awaited and this method cannot wait. It
    // leaves a request, applyEdit awaits checkImages, and a second pass arrives with the outcome
    // and goes on below.
    if (!images) {
        const std::string fallback = isLink ? card.link() : urls.front().string();
        pass.imageRequest = ImageRequest { urls, WorkspaceCreateCardTool::linkImageBaseName(card.title, fallback) + "-image", isLink };
        return;
    }
    if (isLink) {
        if (images->validURLs.empty()) {
            card.setImages({});
            card.setIsImageHidden(true);
            pass.errors.emplace_back("Provided image URLs are invalid.");
            return;
        }
        card.setImages(strings(images->validURLs));
        card.setIsImageHidden(false);
        // With one good URL out of three the edit still succeeds, keeping the good one and adding
        // this warning.
        if (!images->invalidURLs.empty())
            pass.warnings.emplace_back("Some image URLs failed validation and were omitted.");
        return;
    }
    if (images->validURLs.empty()) {
        pass.errors.emplace_back("Image card requires a valid image url.");
        return;
    }
    // Uses the URL that came back from the check, which may differ from the requested one after
    // SVG normalisation.
    card.setImageURL(images->validURLs.front().string());
}

WorkspaceEditCardTool::FieldPass WorkspaceEditCardTool::applyFields(const CanvasCard& placed, const CardEdit& edit, const CanvasCardList& cards,
    const std::optional<ImageOutcome>& images, const std::optional<fs::path>& projectURL) const
{
    // Nothing outside the returned pass is changed, which is what lets applyEdit run the same edit
    // again on a newer state of the card. Anything with an effect on the board, such as moving or
    // placing, is only recorded here.
    FieldPass pass { .startedFrom = placed.card, .working = placed.card };
    CardData& card = pass.working;
    const bool isLink = card.kind == CardKind::link;

    if (edit.title)
        card.title = *edit.title;
    if (edit.summary)
        card.setSummary(*edit.summary);
    // A note or item_url sent for another kind of card is passed over without an error, unlike
    // item_source below.
    if (edit.note && isLink)
        card.setNote(*edit.note);
    if (edit.itemSource && !isLink)
        pass.errors.emplace_back("item_source is only supported for item cards.");
    if (edit.itemUrl && isLink)
        card.setLink(unicode::trimmingWhitespace(*edit.itemUrl));
    // Runs after item_url is set, so it judges the new link if there is one. Switching item_source
    // to local without a new URL makes the link already stored pass the same test; a blank link
    // skips it.
    if (isLink) {
        const bool local = edit.itemSource ? *edit.itemSource == editcards::LinkSource::local : card.linkSource() == LinkCardSource::local;
        if (local && !unicode::trimmingWhitespace(card.link()).empty()) {
            if (auto normalized = normalizeLocalLinkURL(card.link(), projectURL))
                card.setLink(std::move(*normalized));
            else
                pass.errors.emplace_back(localLinkMessage);
        }
        if (edit.itemSource)
            card.setLinkSource(*edit.itemSource == editcards::LinkSource::local ? LinkCardSource::local : LinkCardSource::remote);
    }
    if (edit.markdown)
        card.setRichText(*edit.markdown);

    if (edit.hasHTMLField()) {
        if (card.kind != CardKind::html) {
            pass.errors.emplace_back(htmlOnlyMessage);
        } else {
            if (edit.size) {
                auto size = editcards::resolveRequestedHTMLSize(*edit.size);
                if (auto* refused = std::get_if<editcards::HTMLSourceEditError>(&size))
                    pass.errors.push_back(refused->message);
                else
                    pass.requestedSize = std::get<Size>(size);
            }
            // Starts from the card's current sources. Whole-field replacements go in first and
            // source_edits work on their result: html "<p>A</p>" together with an edit replacing A
            // with B ends as "<p>B</p>".
            editcards::HTMLSourceBuffers buffers(card);
            if (edit.html) {
                buffers.html = *edit.html;
                pass.touchedDocument = pass.touchedCompilationSource = true;
            }
            if (edit.css) {
                buffers.css = *edit.css;
                pass.touchedCompilationSource = true;
            }
            if (edit.js) {
                buffers.js = *edit.js;
                pass.touchedCompilationSource = true;
            }
            if (edit.persistedState)
                buffers.persistedState = *edit.persistedState;
            if (edit.sourceEdits && !edit.sourceEdits->empty()) {
                auto impact = editcards::applyHTMLSourceEdits(*edit.sourceEdits, buffers);
                // The list stops at the refused edit, and the buffers may already hold the ones
                // before it. The error keeps them from being copied to the card.
                if (auto* refused = std::get_if<editcards::HTMLSourceEditError>(&impact)) {
                    pass.errors.push_back(refused->message);
                } else {
                    const auto& touched = std::get<editcards::HTMLSourceEditImpact>(impact);
                    pass.touchedDocument = pass.touchedDocument || touched.touchedHTMLDocument;
                    pass.touchedCompilationSource = pass.touchedCompilationSource || touched.touchedCompilationSource;
                }
            }
            // Checked only when the HTML itself was touched, so an edit of the CSS alone is not
            // refused for a reference the document already had.
            if (pass.errors.empty() && pass.touchedDocument) {
                if (auto problem = HTMLCardAssetSchemeHandler::validateCanonicalBoardResourceReferences(buffers.html)) {
                    pass.errors.push_back(*problem);
                    pass.diagnostics = std::vector<HTMLCardCompileDiagnostic> { {
                        .severity = HTMLCardCompileDiagnostic::Severity::error,
                        .phase = HTMLCardCompileDiagnostic::Phase::html,
                        .code = "invalid_resource_reference",
                        .message = *problem,
                    } };
                }
            }
            // The four sources go over together or not at all.
            if (pass.errors.empty()) {
                card.setHtmlDocument(buffers.html);
                card.setHtmlCSS(buffers.css);
                card.setHtmlJS(buffers.js);
                card.setHtmlPersistedStateJSON(buffers.persistedState);
            }
            if (edit.publicFunctions) {
                try {
                    // The list is built in full before it is set, so one function that cannot be
                    // converted leaves the card's functions as they were.
                    std::vector<HTMLCardPublicFunction> functions;
                    for (const auto& function : *edit.publicFunctions)
                        functions.push_back(HTMLCardPublicFunction::fromWorkspaceFunction(function));
                    card.setHtmlPublicFunctions(std::move(functions));
                } catch (const HTMLCardPublicFunctionConversionError& error) {
                    pass.errors.emplace_back(error.what());
                }
            }
            if (edit.allowRemoteAssets)
                card.setHtmlAllowRemoteAssets(*edit.allowRemoteAssets);
            // Comes after the new CSS is set, because the size lock is appended to that text.
            // Without a requested size it uses the current size of the placed card, which is why
            // placed and not only its data is passed in.
            if (pass.errors.empty())
                card.setHtmlCSS(HTMLCardSizingContract::appendingSizeLock(card.htmlCSS(), pass.requestedSize.value_or(editcards::currentHTMLCardSize(placed))));
        }
    }

    if (edit.parentId) {
        // Resolved against the cards as they stand on the board, where parents waiting from
        // earlier edits do not show.
        auto resolved = resolveParentAssignment(*edit.parentId, placed.id, cards);
        if (resolved.failure)
            pass.errors.push_back(std::move(*resolved.failure));
        else
            pass.requestedParent = resolved.parent;
    }
    if (edit.images)
        applyImages(pass, *edit.images, images, projectURL);
    // Row and column edits come before the cell edit below, so a cell edit sees the table with the
    // row and column changes of the same request entry.
    if (edit.tableRow) {
        if (auto message = editcards::applyTableRowEdit(card, *edit.tableRow))
            pass.errors.push_back(std::move(*message));
    }
    if (edit.tableColumn) {
        if (auto message = editcards::applyTableColumnEdit(card, *edit.tableColumn))
            pass.errors.push_back(std::move(*message));
    }
    if (edit.tableFontSize) {
        const double size = *edit.tableFontSize;
        // Has to come before the range test: comparisons with NaN are false, so NaN would slip
        // past both limits. The limits themselves are allowed values.
        if (!std::isfinite(size))
            pass.errors.emplace_back("table_font_size must be a finite number.");
        else if (card.kind != CardKind::table)
            pass.errors.emplace_back("table_font_size is only supported for table cards.");
        else if (size < smallestTableFontSize || size > largestTableFontSize)
            pass.errors.emplace_back("table_font_size must be between 9 and 28.");
        else
            card.setTableFontSize(size);
    }
    if (edit.tableCell) {
        if (auto message = editcards::applyTableCellEdit(card, *edit.tableCell))
            pass.errors.push_back(std::move(*message));
    }
    if (edit.rowItem) {
        // A row_item without further detail is an upsert into the row items.
        const auto action = edit.rowAction.value_or(editcards::RowAction::upsert);
        const auto target = edit.rowTarget.value_or(editcards::RowTarget::rowItems);
        if (auto message = editcards::applyRowEdit(card, *edit.rowItem, action, target))
            pass.errors.push_back(std::move(*message));
    }
    if (edit.richTextStyle) {
        if (auto message = editcards::applyRichTextStyleEdit(card, *edit.richTextStyle))
            pass.errors.push_back(std::move(*message));
    }
    if (edit.groupStyle) {
        if (auto message = editcards::applyGroupStyleEdit(card, *edit.groupStyle))
            pass.errors.push_back(std::move(*message));
    }
    if (edit.moveTo) {
        // Only tested and noted here; applyEdit moves the card once its data, size and any parent
        // are in place.
        if (auto message = moveToRefusal(*edit.moveTo))
            pass.errors.push_back(std::move(*message));
        else
            pass.moveTarget = Point { edit.moveTo->x, edit.moveTo->y };
    }
    return pass;
}

// MARK: Waiting

Task<WorkspaceEditCardTool::ImageOutcome> WorkspaceEditCardTool::checkImages(ImageRequest request)
{
    std::vector<Url> urls = std::move(request.urls);
    // A supplied function takes precedence over the view model. If there is neither, because the
    // canvas is gone, the URLs go to validation unnormalised.
    if (m_services.normalizeSVGImages) {
        auto normalized = co_await m_services.normalizeSVGImages(std::move(urls), request.baseName, request.isLinkCard);
        urls = std::move(normalized);
    } else if (CanvasViewModel* model = m_viewModel.get()) {
        auto normalized = co_await model->normalizeLinkCardSVGImagesIfNeeded(strings(urls), request.baseName, request.isLinkCard);
        urls.clear();
        for (const auto& text : normalized) {
            // Normalised texts that no longer parse as URLs are left out and appear in neither
            // list of the outcome.
            if (auto url = Url::parse(text))
                urls.push_back(std::move(*url));
        }
    }
    if (!request.isLinkCard && urls.size() > 1)
        urls.erase(urls.begin() + 1, urls.end());
    if (urls.empty())
        co_return ImageOutcome {};
    // Validation is an ordinary blocking call, so it runs off the calling thread. The function and
    // the URLs are captured by value, so the work does not reach back into the tool's members.
    auto check = onOwnThread([validate = m_services.validateImages, urls](std::stop_token) { return validate(urls); });
    CardImageHelper::ValidationResult result = co_await check;
    co_return ImageOutcome { std::move(result.validURLs), std::move(result.invalidURLs) };
}

// MARK: Placing

void WorkspaceEditCardTool::placeIntoParent(CanvasViewModel& model, const std::set<Uuid>& cards, const std::optional<Uuid>& parent) const
{
    // moveSelectedCards acts on the selection, so the user's selection is put aside and restored
    // afterwards.
    const std::set<Uuid> selection = model.selectedCardIds();
    model.setSelectedCardIds(cards);
    model.moveSelectedCards(parent, false);
    model.setSelectedCardIds(selection);
}

void WorkspaceEditCardTool::moveCenter(CanvasViewModel& model, const Uuid& cardId, Point point)
{
    const CanvasCard* placed = model.card(cardId);
    if (!placed)
        return;
    // The offset is taken from the centre. A 200 × 100 card at (100, 100) has its centre at (200,
    // 150), so moving it to (300, 150) gives dx = 100 and dy = 0.
    const double dx = point.x - (placed->position.x + placed->actualWidth * 0.5);
    const double dy = point.y - (placed->position.y + placed->actualHeight * 0.5);
    // Leaves before the transaction opens, so a card already in place adds no history entry.
    if (dx == 0 && dy == 0)
        return;
    // Descendants shift by the same offset, which keeps them where they were relative to the card.
    const std::set<Uuid> moved = collectMoveTargets(cardId, model.cards());
    model.withHistoryTransaction("Move Cards", std::nullopt, HistoryMergeMode::none(), [&] {
        CanvasCardList cards = model.cards();
        for (auto& card : cards) {
            if (!moved.contains(card->id))
                continue;
            // The list holds shared cards, so a changed copy takes the slot instead of the card
            // being altered in place, where other holders would see it.
            CanvasCard shifted = *card;
            shifted.position.x += dx;
            shifted.position.y += dy;
            card = makeSharedCard(std::move(shifted));
        }
        model.setCards(std::move(cards));
        // Stays inside the transaction so that the shift and the group layout that follows from it
        // belong to one history step.
        model.reflowGroups(moved, moved, std::nullopt);
    });
}

// MARK: Running

Task<EditResult> WorkspaceEditCardTool::applyEdit(size_t index, CardEdit edit, Run& run)
{
    // The checks run from cheapest to dearest, and nothing on the board is touched until all of
    // them, the image check and the compile have passed. edit is taken by value because it must
    // outlive the waits below; run belongs to execute, which awaits this call.
    const auto id = Uuid::fromString(edit.cardId);
    if (!id)
        co_return failed(index, edit.cardId, "Invalid card_id.");
    if (m_allowedCardIds && !m_allowedCardIds->contains(*id))
        co_return failed(index, edit.cardId, "Card not in allowed scope.");
    CanvasViewModel* model = m_viewModel.get();
    const CanvasCard* placed = model ? model->card(*id) : nullptr;
    if (!placed)
        co_return failed(index, edit.cardId, "Card not found.");
    // try_emplace keeps an existing entry, so with several edits of one card the baseline stays
    // the state before the first.
    run.baselines.try_emplace(*id, CardMutationBaseline::of(*placed));
    if (!edit.hasSupportedField())
        co_return failed(index, edit.cardId, std::string(noFieldsMessage));

    // Passing no image outcome makes this the first pass. If it asks for an image check, its
    // errors are not read, since the second pass finds them again on the current card.
    FieldPass pass = applyFields(*placed, edit, model->cards(), std::nullopt, run.projectURL);
    std::optional<ImageOutcome> images;
    if (pass.imageRequest) {
        auto checked = co_await checkImages(*pass.imageRequest);
        images = std::move(checked);
        // The wait may have outlived the canvas or the card, and the old pointers may no longer be
        // valid.
        model = m_viewModel.get();
        placed = model ? model->card(*id) : nullptr;
        if (!placed)
            co_return failed(index, edit.cardId, "Card not found.");
        pass = applyFields(*placed, edit, model->cards(), images, run.projectURL);
    }
    if (!pass.errors.empty())
        co_return failed(index, edit.cardId, joined(pass.errors), std::move(pass.diagnostics));
    // An earlier edit of this request may already wait to place the parent inside this card.
    if (pass.requestedParent && *pass.requestedParent && closesParentCycle(*id, **pass.requestedParent, *model, run.pendingParents))
        co_return failed(index, edit.cardId, "parent_id cannot point to a descendant of the edited card.");

    // Compiling comes before any write, so sources that fail to compile never reach the card.
    if (pass.working.kind == CardKind::html && pass.touchedCompilationSource) {
        HTMLCardCompileSource source {
            .html = pass.working.htmlDocument(),
            .css = pass.working.htmlCSS(),
            .js = pass.working.htmlJS(),
            .allowRemoteAssets = pass.working.htmlAllowRemoteAssets(),
            .persistedStateJSON = pass.working.htmlPersistedStateJSON(),
        };
        HTMLCardCompileResult compiled = co_await m_services.compileHTML(std::move(source), run.projectURL.value_or(fs::path()));
        model = m_viewModel.get();
        placed = model ? model->card(*id) : nullptr;
        if (!placed)
            co_return failed(index, edit.cardId, "Card not found.");
        // The user changed the card while it compiled: the edit applies to the card as it is now.
        if (!(placed->card == pass.startedFrom)) {
            // Reuses the image outcome already obtained, so the second application needs no
            // further wait.
            pass = applyFields(*placed, edit, model->cards(), images, run.projectURL);
            if (!pass.errors.empty())
                co_return failed(index, edit.cardId, joined(pass.errors), std::move(pass.diagnostics));
        }
        // Diagnostics are kept on success too, so the agent can read them along with a warning.
        if (!compiled.diagnostics.empty())
            pass.diagnostics = std::move(compiled.diagnostics);
        if (compiled.errorCount >= 1)
            co_return failed(index, edit.cardId, std::move(compiled.message), std::move(pass.diagnostics));
        if (compiled.warningCount > 0)
            pass.warnings.push_back(std::move(compiled.message));
    }

    // A copy equal to the card changes nothing; writing it would only add an undo step.
    if (!(pass.working == placed->card))
        model->updateCard(*id, [&](CardData& card) { card = pass.working; });
    // updateCardLayout takes the height before the width.
    if (pass.requestedSize)
        updateCardLayout(*model, *id, pass.requestedSize->height, pass.requestedSize->width, false);
    if (pass.requestedParent) {
        if (!pass.moveTarget) {
            // Waits for the end of the request; a later edit of the same card overwrites the
            // entry, so the last requested parent wins.
            run.pendingParents[*id] = *pass.requestedParent;
        } else {
            // Drops any parent still waiting from an earlier edit, which would otherwise replace
            // this one at the end. The card is placed at once so that moveCenter measures from its
            // position after the placing.
            run.pendingParents.erase(*id);
            placeIntoParent(*model, { *id }, *pass.requestedParent);
        }
    }
    if (pass.moveTarget)
        moveCenter(*model, *id, *pass.moveTarget);

    std::string message(appliedMessage);
    if (!pass.warnings.empty())
        message += " Warning: " + joined(pass.warnings);
    // changed stays false for now, because waiting parents and later edits can still alter the
    // card; execute fills it in.
    co_return EditResult {
        .requestIndex = static_cast<int64_t>(index),
        .cardId = edit.cardId,
        .status = "ok",
        .message = std::move(message),
        .changed = false,
        .diagnostics = std::move(pass.diagnostics),
    };
}

Task<AnyCodableValue> WorkspaceEditCardTool::execute(editcards::Request request)
{
    // Collected up front because the loop below moves the edits out of the request.
    std::vector<std::string> targets;
    for (const auto& edit : request.edits)
        targets.push_back(edit.cardId);
    Run run;
    std::optional<Reporter::Session> session;
    if (CanvasViewModel* model = m_viewModel.get()) {
        session = Reporter::begin(*model, "edit_cards", targets);
        run.projectURL = model->projectURL().lexically_normal();
    }

    std::vector<EditResult> results;
    // One edit after another, as each may build on what the earlier ones wrote. A failed edit does
    // not stop the rest or undo those before it.
    for (size_t index = 0; index < request.edits.size(); ++index) {
        auto result = co_await applyEdit(index, std::move(request.edits[index]), run);
        results.push_back(std::move(result));
    }

    int64_t changedCount = 0;
    // Stands as the answer if the canvas is gone by now; the results then keep changed = false and
    // the count stays 0.
    auto envelope = WorkspaceProjectMutationCheckpointEnvelope::unavailable("Canvas view model unavailable.");
    if (CanvasViewModel* model = m_viewModel.get()) {
        // Cards bound for the same parent are moved in one call: A → P, B → P and C → no parent
        // make two moves, not three.
        std::map<std::optional<Uuid>, std::set<Uuid>> byParent;
        for (const auto& [card, parent] : run.pendingParents)
            byParent[parent].insert(card);
        if (!byParent.empty()) {
            const std::set<Uuid> selection = model->selectedCardIds();
            for (const auto& [parent, cards] : byParent) {
                model->setSelectedCardIds(cards);
                model->moveSelectedCards(parent, false);
            }
            model->setSelectedCardIds(selection);
        }
        // Runs after the placing above, since a card whose only change is its parent would still
        // equal its baseline before it.
        for (auto& result : results) {
            if (result.status != "ok")
                continue;
            const auto id = Uuid::fromString(result.cardId);
            const auto baseline = id ? run.baselines.find(*id) : run.baselines.end();
            const CanvasCard* card = id ? model->card(*id) : nullptr;
            if (baseline == run.baselines.end() || !card)
                continue;
            // Judged by card and not by edit: two successful edits of one card get the same
            // answer, and each adds to the count.
            result.changed = hasCardChanged(baseline->second, *card);
            if (result.changed)
                ++changedCount;
            else if (result.message.starts_with(appliedMessage))
                result.message = std::string(noChangesMessage);
        }
        envelope = Reporter::finish(session, *model);
    }

    // The edits were moved from one by one, but the vector still has its length.
    const auto attempted = static_cast<int64_t>(request.edits.size());
    const auto succeeded = static_cast<int64_t>(std::ranges::count(results, std::string("ok"), &EditResult::status));
    const AgentMutationSummary mutation = Reporter::summary(attempted, succeeded, changedCount);
    // Copied out before results is moved into the response below.
    std::vector<Reporter::MutationResultEntry> entries;
    for (const auto& result : results)
        entries.push_back({ result.cardId, result.changed });
    editcards::Response response {
        .results = std::move(results),
        .mutation = mutation,
        .mutationOutcome = Reporter::mutationOutcome(mutation, envelope, targets, entries),
        .projectCheckpointRef = Reporter::checkpointRef(envelope),
    };
    co_return response.toJSON();
}

} // namespace tolvin::desktop
