// The live "create_cards" tool. Construction: one decoded card input becomes one finished
// card value, not yet on the board, or a per-card error with the message the agent reads;
// item and image cards check their address and images over the network, HTML cards are
// compiled off screen, both through services tests replace. Execution (with placement and
// replay, in WorkspaceCreateCardExecution.cpp and WorkspaceCreateCardReplay.cpp): a batch is
// built side by side, placed over as many turns of the main loop as it takes, then added to
// the board in one turn as one undo step, inside a mutation checkpoint session, and answered
// card by card.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Agent/Tools/WorkspaceCreateCardRequest.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include "Data/Capture/URLValidationResult.hpp"
#include "Platform/Geometry.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

class WorkspaceCreateCardTool final : public LiveAgentTool, public TaskOwner {
public:
    using CardType = createcards::CardType;
    using CardInput = createcards::CardInput;
    using RowItemInput = createcards::RowItemInput;

    struct BuildOutcome {
        CardData cardData;
        // For the card's result message, in the order produced.
        std::vector<std::string> warnings {};
        // The validated requested size: html cards, and browser cards that asked for one.
        std::optional<Size> requestedSize {};
        // An html card's compile diagnostics, when there are any.
        std::optional<std::vector<HTMLCardCompileDiagnostic>> diagnostics {};
    };

    struct BuildError {
        std::string message;
        std::vector<HTMLCardCompileDiagnostic> diagnostics {};

        bool operator==(const BuildError&) const = default;
    };

    using BuildResult = std::variant<BuildOutcome, BuildError>;
    // Checks an item's web address; a result that is not valid refuses the card.
    using LinkURLValidator = std::function<Task<URLValidationResult>(std::string url)>;
    // A check run before a card of its type is built; a message refuses the card.
    using CardValidator = std::function<Task<std::optional<std::string>>(const CardInput& input)>;

    // What construction uses outside itself.
    struct Services {
        LinkURLValidator linkURLValidator;
        // Compiles an html card's sources for its diagnostics (main thread).
        std::function<Task<HTMLCardCompileResult>(HTMLCardCompileSource source, std::filesystem::path projectURL)> compileHTML;
        // Blocking, run on threads of their own: a page's images, and the strict check of
        // image URLs.
        std::function<std::vector<Url>(std::string pageURL)> discoverImages;
        std::function<CardImageHelper::ValidationResult(std::vector<Url> urls)> validateImages;
        // Replaces the board's rasterising of SVG images into the project's resources;
        // absent, a tool on a board uses the board's, and one without leaves images as
        // resolved.
        std::function<Task<std::vector<Url>>(std::vector<Url> urls, std::string baseName, bool allowFallbackPlaceholder)> normalizeSVGImages;
        // Local paths outside the project are taken only inside this folder.
        std::filesystem::path homeFolder;

        // The application's: defaultLinkURLValidator, the shared compile service, the
        // core's HTTP client, the board's SVG step, the user's home folder.
        static Services standard();
    };

    static constexpr double defaultTableFontSize = 15;
    static constexpr double smallestTableFontSize = 9;
    static constexpr double largestTableFontSize = 28;
    static constexpr double linkURLValidationTimeout = 12.0;

    static constexpr std::string_view localItemPathMessage =
        "Item cards with item_source=local require a local path (file:// URL, absolute path, project-relative path, or existing "
        "legacy resources/... path).";
    static constexpr std::string_view multiLineNoteMessage =
        "Item card note must be a single short paragraph (1-3 sentences). Put lists/properties in row_items.";
    static constexpr std::string_view longNoteMessage = "Item card note must be concise (1-3 sentences). Move extra details into row_items.";
    static constexpr std::string_view imageCardURLMessage = "Image card requires a valid url.";
    static constexpr std::string_view imageCardImageMessage = "Image card requires a valid image url.";

    // Where a card goes: centred on a point of the canvas, or where the board puts it.
    struct PlacementOutcome {
        // Requested and applied alike: a point is taken unchanged or refused.
        std::optional<Point> coordinates {};

        bool operator==(const PlacementOutcome&) const = default;
    };
    using BatchEntry = std::variant<std::pair<BuildOutcome, PlacementOutcome>, BuildError>;

    struct AutoGroupRequest {
        std::optional<FolderLayout> layout {};
        std::optional<int64_t> columns {};

        bool operator==(const AutoGroupRequest&) const = default;
    };

    // A parent (none: the board's top level), or the message refusing the card.
    struct ParentAssignmentResolution {
        std::optional<Uuid> parent {};
        std::optional<std::string> failure {};

        bool operator==(const ParentAssignmentResolution&) const = default;
    };

    // The whole canvas: 90,000 points square from (0, 0).
    static constexpr Rect canvasBounds { 0, 0, 90000, 90000 };
    static constexpr std::string_view notPersistedMessage = "Create command completed, but the new card was not persisted to disk.";
    static constexpr std::string_view sizeClampedWarning = "Requested size was clamped to supported bounds.";
    // Placing a card (measuring its text) is most of what adding it costs: a large batch
    // is placed over several turns of the loop, at most this many cards in one turn and
    // none once the turn has taken this long, so that the canvas draws and the control
    // channel answers between any two.
    static constexpr size_t cardsPlacedPerTurn = 200;
    static constexpr std::chrono::milliseconds placementTurnBudget { 25 };

    // Construction alone, without a board.
    explicit WorkspaceCreateCardTool(Services services = Services::standard());
    // The tool on a board. `allowedCardIds`, when given, are the only cards that may be
    // named as parents; `responsibleAgentChatId` is stamped on every created card.
    WorkspaceCreateCardTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds = std::nullopt,
        std::optional<Uuid> responsibleAgentChatId = std::nullopt, Services services = Services::standard());

    const AgentToolSpec& spec() const override { return m_spec; }
    // Decodes the request, then runs it once (with an idempotency key, through the
    // process's replay store: a repeat answers the stored result or joins the running one).
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;
    // One execution of a decoded request on the board of `projectURL`: the checkpoint
    // session, the batch built, applied and focused, the session closed, the answer.
    Task<AnyCodableValue> executeCreate(createcards::Request request, AgentToolContext context, std::filesystem::path projectURL);

    // MARK: Placement (WorkspaceCreateCardPlacement.cpp).
    // Automatic, or the requested point when it lies on the canvas (an error otherwise).
    std::variant<PlacementOutcome, BuildError> resolvePlacement(const CardInput& input, std::optional<Rect> bounds) const;
    // One entry per input, in input order: each card placed, then built, side by side.
    Task<std::vector<BatchEntry>> buildCardDataBatch(std::vector<CardInput> inputs, std::optional<Rect> bounds,
        std::optional<std::filesystem::path> projectURL) const;
    // Resizes the card (the board may clamp) and gives the size it ended with.
    static Size applyRequestedSize(const Uuid& cardId, Size requested, CanvasViewModel& viewModel);
    // Whether the board moved either side by more than half a point.
    static bool isClamped(Size requested, Size applied);
    // Throws AgentError::invalidPlan for a layout or column count that cannot be used.
    static AutoGroupRequest resolveAutoGroupRequest(const createcards::Request& request);
    static FolderLayout resolvedAutoGroupLayout(std::optional<FolderLayout> explicitLayout, size_t createdCount);
    static int64_t resolvedGridColumnCount(std::optional<int64_t> requested, size_t cardCount);
    // Minimum edges inside, maximum edges outside.
    static bool contains(const Rect& bounds, Point point);
    // "Requested coordinates (x, y) are outside canvas bounds x:[…], y:[…]." in whole
    // numbers, halves away from zero.
    static std::string outOfBoundsMessage(Point point, const Rect& bounds);
    // A whole number, halves away from zero, without a sign on zero; too large for an
    // integer it is still written out in full.
    static std::string wholeNumberText(double value);

    // MARK: Applying (WorkspaceCreateCardExecution.cpp).
    static ParentAssignmentResolution resolveParentAssignment(const std::string& rawValue, const CanvasCardList& cards,
        const std::optional<std::set<Uuid>>& allowedCardIds);
    static bool shouldFocusCreatedContent(std::optional<bool> requestedFocus, const std::vector<Uuid>& createdIds, const CanvasViewModel& viewModel);
    // A group on the board that holds no card.
    static bool isEmptyGroupContainer(const Uuid& cardId, const CanvasViewModel& viewModel);

    // The card for `input`: requested size, the type's validator, then the type's
    // construction; the first failure is the result. Never throws.
    Task<BuildResult> buildCardData(CardInput input, std::optional<std::filesystem::path> projectURL) const;

    // None when no size was asked for; an error for a size on another type than html or
    // browser, a size not finite and above 0, or one below the kind's minimum card size,
    // and for an html card without one.
    static std::variant<std::optional<Size>, BuildError> resolveRequestedSize(const CardInput& input);
    // Without surrounding white space and line breaks; none when absent or blank.
    static std::optional<std::string> trimmedURL(const std::optional<std::string>& text);

    // The one validator: item cards' web addresses through `linkURLValidator`.
    static std::map<CardType, CardValidator> makeCardValidators(LinkURLValidator linkURLValidator);
    // The core's page check with a 12-second limit, in a web session that keeps nothing.
    static Task<URLValidationResult> defaultLinkURLValidator(std::string url);

    // A typed row of an item card; `index` is its place in "row_items" for the message.
    static std::variant<CardRowItem, BuildError> buildRowItem(const RowItemInput& input, size_t index);
    // The file-name stem of a card's images: the trimmed title, else the address's host,
    // lower-cased, cut at everything but letters, marks and digits, joined with "-";
    // "link-image" when nothing is left.
    static std::string linkImageBaseName(std::string_view title, std::string_view fallbackURLString);
    // The "file://" text of the existing local file or folder `text` names, inside the
    // project or the home folder; none otherwise.
    std::optional<std::string> normalizeLocalLinkURL(std::string_view text, const std::optional<std::filesystem::path>& projectURL) const;
    // The message of the first note rule the trimmed note breaks: no line breaks, at most
    // three sentences.
    static std::optional<std::string> linkNoteValidationError(std::string_view note);
    // Every ".", "!" and "?", plus one when non-blank text follows the last.
    static size_t sentenceCount(std::string_view text);

private:
    // The batch placed over as many turns of the loop as it takes, the board left as it
    // is, then added in one turn as one undo step; empty once the board is gone.
    Task<std::vector<createcards::CreateResult>> applyBatch(const createcards::Request& request, const std::vector<BatchEntry>& batch,
        const AutoGroupRequest& autoGroup, const std::filesystem::path& projectURL);
    // The replay protocol for a request with an idempotency key.
    Task<AnyCodableValue> runWithReplay(createcards::Request request, AnyCodableValue input, AgentToolContext context,
        std::filesystem::path projectURL);

    Task<BuildResult> buildLinkCard(CardInput input, std::optional<std::filesystem::path> projectURL) const;
    Task<BuildResult> buildImageCard(CardInput input, std::optional<std::filesystem::path> projectURL) const;
    Task<BuildResult> buildHTMLCard(CardInput input, Size requestedSize, std::optional<std::filesystem::path> projectURL) const;
    // The explicit images, or the discovered ones, checked; with the warning they give.
    Task<std::pair<std::vector<Url>, std::optional<std::string>>> linkImages(const CardInput& input, std::string address,
        std::string baseName, std::optional<std::filesystem::path> projectURL) const;
    // The board's SVG step when there is one.
    Task<std::vector<Url>> normalizedSVGImages(std::vector<Url> urls, std::string baseName, bool allowFallbackPlaceholder) const;
    Task<CardImageHelper::ValidationResult> validated(std::vector<Url> urls) const;
    // An image or item path: a file URL only when permitted, any other address as it is.
    std::optional<Url> resolvedImageURL(std::string_view text, const std::optional<std::filesystem::path>& projectURL) const;

    AgentToolSpec m_spec;
    std::optional<CanvasViewModelReference> m_viewModel;
    std::optional<std::set<Uuid>> m_allowedCardIds;
    std::optional<Uuid> m_responsibleAgentChatId;
    Services m_services;
    std::map<CardType, CardValidator> m_cardValidators;
};

} // namespace tolvin::desktop
