// The card construction of the live "create_cards" tool: one decoded card input becomes
// one finished card value, not yet on the board, or a per-card error with the message the
// agent reads. Item and image cards check their address and images over the network;
// HTML cards are compiled off screen; both come in through services tests replace.
#pragma once

#include "Model/Agent/Tools/WorkspaceCreateCardRequest.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include "Data/Capture/URLValidationResult.hpp"
#include "Platform/Geometry.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin::desktop {

class WorkspaceCreateCardTool {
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
        // The board's rasterising of SVG images into the project's resources; absent (no
        // board) leaves images as resolved.
        std::function<Task<std::vector<Url>>(std::vector<Url> urls, std::string baseName, bool allowFallbackPlaceholder)> normalizeSVGImages;
        // Local paths outside the project are taken only inside this folder.
        std::filesystem::path homeFolder;

        // The application's: defaultLinkURLValidator, the shared compile service, the
        // core's HTTP client, no SVG step, the user's home folder.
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

    explicit WorkspaceCreateCardTool(Services services = Services::standard());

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

    Services m_services;
    std::map<CardType, CardValidator> m_cardValidators;
};

} // namespace tolvin::desktop
