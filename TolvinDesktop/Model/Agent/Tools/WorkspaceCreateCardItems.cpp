// Item and image cards of create_cards: addresses, images, row items and notes.
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Data/Capture/URLValidationService.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <filesystem>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using BuildError = WorkspaceCreateCardTool::BuildError;
using BuildOutcome = WorkspaceCreateCardTool::BuildOutcome;

// Matches LF, VT, FF and CR through the 0x0A to 0x0D range, then NEL and the Unicode line and
// paragraph separators, so linkNoteValidationError refuses a note broken by U+2028 just as it
// refuses one broken by a plain newline.
bool isLineBreak(char32_t codePoint)
{
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029;
}

// Marks count along with letters and numbers, so an accent stored as its own code point stays with
// its letter; otherwise linkImageBaseName would split the word at that accent.
bool isWordCharacter(char32_t codePoint)
{
    const auto category = unicode::generalCategory(codePoint);
    return category == unicode::GeneralCategory::letter || category == unicode::GeneralCategory::mark || category == unicode::GeneralCategory::number;
}

std::vector<std::string> strings(const std::vector<Url>& urls)
{
    std::vector<std::string> texts;
    texts.reserve(urls.size());
    for (const auto& url : urls)
        texts.push_back(url.string());
    return texts;
}

} // namespace

// MARK: Validators

std::map<WorkspaceCreateCardTool::CardType, WorkspaceCreateCardTool::CardValidator> WorkspaceCreateCardTool::makeCardValidators(
    LinkURLValidator linkURLValidator)
{
    // An empty result means the card passes. Local items are skipped because buildLinkCard checks
    // their path itself through normalizeLocalLinkURL, and a missing address passes because a link
    // card may go without one.
    CardValidator itemCheck = [validator = std::move(linkURLValidator)](const CardInput& input) -> Task<std::optional<std::string>> {
        const auto url = trimmedURL(input.url);
        if (!url || input.itemSource == createcards::LinkSource::local)
            co_return std::nullopt;
        const URLValidationResult result = co_await validator(*url);
        if (result.isValid)
            co_return std::nullopt;
        co_return "Item card url is invalid: " + result.message;
    };
    // Only link cards get an entry; buildImageCard checks its address and image while it builds.
    return { { CardType::link, std::move(itemCheck) } };
}

Task<URLValidationResult> WorkspaceCreateCardTool::defaultLinkURLValidator(std::string url)
{
    // The text moves into the callable, so the thread works on a string it owns, and the stop
    // token is handed on so that a stop request can reach the validation.
    auto check = onOwnThread([url = std::move(url)](std::stop_token stop) {
        return URLValidationService::validateLinkURL(url, linkURLValidationTimeout, stop, URLValidationService::Dependencies::ephemeral());
    });
    co_return co_await check;
}

// MARK: Shared rules

std::variant<CardRowItem, WorkspaceCreateCardTool::BuildError> WorkspaceCreateCardTool::buildRowItem(const RowItemInput& input, size_t index)
{
    // The index counts from zero, so a problem in the third row is reported as row_items[2].
    // Problems come back as a value rather than an exception, and buildLinkCard makes that value
    // the result of the whole card.
    const std::string prefix = "row_items[" + std::to_string(index) + "]";
    std::string label = unicode::trimmingWhitespace(input.label);
    if (label.empty())
        return BuildError { prefix + " label must be non-empty." };
    // Case, outer whitespace and hyphens don't matter: " Key-Value " becomes key_value. The
    // branches and the error texts below use this normalized form.
    std::string type = unicode::lowercased(unicode::trimmingWhitespace(input.type));
    std::ranges::replace(type, '-', '_');
    const auto missing = [&] { return BuildError { prefix + " type=" + type + " requires " + type + " payload." }; };
    CardRowItem row { .label = std::move(label) };
    if (type == "key_value") {
        if (!input.keyValue)
            return missing();
        row.content.value = CardRowContent::KeyValue { input.keyValue->value };
    } else if (type == "expandable_list") {
        if (!input.expandableList)
            return missing();
        row.content.value = CardRowContent::ExpandableList { input.expandableList->items, input.expandableList->isExpanded };
    } else if (type == "todo") {
        if (!input.todo)
            return missing();
        row.content.value = CardRowContent::Todo { input.todo->isChecked };
    } else if (type == "rating") {
        if (!input.rating)
            return missing();
        row.content.value = CardRowContent::Rating { input.rating->value };
    } else {
        return BuildError { prefix + " has unsupported type '" + type + "'." };
    }
    return row;
}

std::string WorkspaceCreateCardTool::linkImageBaseName(std::string_view title, std::string_view fallbackURLString)
{
    std::string source = unicode::trimmingWhitespace(title);
    if (source.empty()) {
        const auto url = Url::parse(fallbackURLString);
        source = url ? url->host().value_or("") : "";
    }
    std::string stem;
    std::string piece;
    // An empty piece adds nothing, so a run of separators such as ", " yields one hyphen and the
    // stem never starts or ends with one.
    const auto endPiece = [&] {
        if (!piece.empty())
            stem += (stem.empty() ? "" : "-") + piece;
        piece.clear();
    };
    const std::string lowered = unicode::lowercased(source);
    for (const auto& codePoint : unicode::CodePoints(lowered)) {
        if (isWordCharacter(codePoint.value))
            piece += codePoint.bytes;
        else
            endPiece();
    }
    // The last word has no separator after it, so without this call it would be lost.
    endPiece();
    return stem.empty() ? "link-image" : stem;
}

// An empty result covers three cases alike: the path isn't permitted, the URL has no file path, or
// nothing exists there. On success the string comes from the permitted URL, not from the caller's
// text.
std::optional<std::string> WorkspaceCreateCardTool::normalizeLocalLinkURL(std::string_view text, const std::optional<fs::path>& projectURL) const
{
    const auto url = CardImageHelper::permittedLocalFileURL(text, projectURL, m_services.homeFolder);
    const auto path = url ? url->filePath() : std::nullopt;
    // With an error code, exists reports a failed look-up as false instead of throwing, so such a
    // path is refused like an absent one.
    std::error_code error;
    if (!path || !fs::exists(*path, error))
        return std::nullopt;
    return url->string();
}

// Each ".", "!" or "?" closes a sentence if the text gathered up to it isn't blank, and that text
// includes the mark itself. "Hi. There" counts 2, "3.5 km" also counts 2, and "Wait..." counts 3
// because each dot closes a piece of its own.
size_t WorkspaceCreateCardTool::sentenceCount(std::string_view text)
{
    size_t count = 0;
    std::string pending;
    for (const auto cluster : unicode::graphemeClusters(text)) {
        pending += cluster;
        if (cluster == "." || cluster == "!" || cluster == "?") {
            if (!unicode::trimmingWhitespace(pending).empty())
                ++count;
            pending.clear();
        }
    }
    // Text after the last mark counts as a sentence too, unless it is only whitespace.
    if (!unicode::trimmingWhitespace(pending).empty())
        ++count;
    return count;
}

// Expects a note that is already trimmed, as buildLinkCard passes it; a trailing newline would
// otherwise be refused as a line break. An empty result means the note is acceptable.
std::optional<std::string> WorkspaceCreateCardTool::linkNoteValidationError(std::string_view note)
{
    if (note.empty())
        return std::nullopt;
    for (const auto& codePoint : unicode::CodePoints(note)) {
        if (isLineBreak(codePoint.value))
            return std::string(multiLineNoteMessage);
    }
    if (sentenceCount(note) > 3)
        return std::string(longNoteMessage);
    return std::nullopt;
}

// MARK: Images

std::optional<Url> WorkspaceCreateCardTool::resolvedImageURL(std::string_view text, const std::optional<fs::path>& projectURL) const
{
    // Addresses that aren't files pass through as parsed. A file URL is resolved again through the
    // permission check against the project and home folders, so an image can't skip the check that
    // local links go through.
    const auto url = CardImageHelper::url(text, projectURL);
    if (!url || !url->isFileURL())
        return url;
    return CardImageHelper::permittedLocalFileURL(text, projectURL, m_services.homeFolder);
}

Task<std::vector<Url>> WorkspaceCreateCardTool::normalizedSVGImages(std::vector<Url> urls, std::string baseName, bool allowFallbackPlaceholder) const
{
    // A step supplied through the services takes precedence over the board's own.
    if (m_services.normalizeSVGImages)
        co_return co_await m_services.normalizeSVGImages(std::move(urls), std::move(baseName), allowFallbackPlaceholder);
    // The board's own step (its rasteriser and its cache of drawn SVGs), taken as the step
    // starts; without a board the images stay as resolved.
    CanvasViewModel* model = m_viewModel ? m_viewModel->get() : nullptr;
    if (!model)
        co_return urls;
    std::vector<std::string> texts = strings(urls);
    auto normalized = co_await model->normalizeLinkCardSVGImagesIfNeeded(std::move(texts), std::move(baseName), allowFallbackPlaceholder);
    std::vector<Url> result;
    result.reserve(normalized.size());
    // Entries that don't parse back into a URL are dropped, so the result can be shorter than the
    // input, or empty; callers check for that.
    for (const auto& text : normalized) {
        if (auto url = Url::parse(text))
            result.push_back(std::move(*url));
    }
    co_return result;
}

Task<CardImageHelper::ValidationResult> WorkspaceCreateCardTool::validated(std::vector<Url> urls) const
{
    // With nothing to check, no thread is started.
    if (urls.empty())
        co_return CardImageHelper::ValidationResult {};
    // The callable holds its own copy of the validation function and owns the URLs, so the thread
    // needs nothing from this object.
    auto check = onOwnThread([validate = m_services.validateImages, urls = std::move(urls)](std::stop_token) { return validate(urls); });
    co_return co_await check;
}

// Images given in the input come first, and the page at the address is searched only if none of
// them resolves or survives the SVG step. Once given images reach validation there is no search,
// even if all of them fail. The second part of the result is a warning for the user, not an error.
Task<std::pair<std::vector<Url>, std::optional<std::string>>> WorkspaceCreateCardTool::linkImages(const CardInput& input, std::string address,
    std::string baseName, std::optional<fs::path> projectURL) const
{
    std::vector<Url> explicitImages;
    // Texts that don't resolve are dropped without a warning of their own.
    for (const auto& text : input.images.value_or(std::vector<std::string> {})) {
        if (auto url = resolvedImageURL(text, projectURL))
            explicitImages.push_back(std::move(*url));
    }
    if (!explicitImages.empty())
        explicitImages = co_await normalizedSVGImages(std::move(explicitImages), baseName, true);
    if (!explicitImages.empty()) {
        auto result = co_await validated(std::move(explicitImages));
        std::optional<std::string> warning;
        // With three images given, one failing yields the "Some" warning and all three failing the
        // "Provided" one; with none failing there is no warning.
        if (result.validURLs.empty())
            warning = "Provided image URLs were invalid and were omitted.";
        else if (!result.invalidURLs.empty())
            warning = "Some image URLs failed validation and were omitted.";
        co_return std::pair { std::move(result.validURLs), std::move(warning) };
    }
    // Without an address there is no page to search, so the card simply has no images and no
    // warning.
    if (address.empty())
        co_return std::pair { std::vector<Url> {}, std::optional<std::string>() };

    auto discovery = onOwnThread([discover = m_services.discoverImages, address](std::stop_token) { return discover(address); });
    std::vector<Url> discovered = co_await discovery;
    if (!discovered.empty())
        discovered = co_await normalizedSVGImages(std::move(discovered), baseName, true);
    // If the search found nothing, the empty list passes through validated and ends in the "No
    // valid image URL" warning below.
    auto result = co_await validated(std::move(discovered));
    std::optional<std::string> warning;
    if (result.validURLs.empty())
        warning = "No valid image URL found for this page.";
    else if (!result.invalidURLs.empty())
        warning = "Some image URLs failed validation and were omitted.";
    co_return std::pair { std::move(result.validURLs), std::move(warning) };
}

// MARK: Cards

Task<WorkspaceCreateCardTool::BuildResult> WorkspaceCreateCardTool::buildLinkCard(CardInput input, std::optional<fs::path> projectURL) const
{
    // Address errors are returned before image work begins. A local item without any url isn't an
    // error: its address stays empty.
    std::string address;
    LinkCardSource source = LinkCardSource::remote;
    if (input.itemSource == createcards::LinkSource::local) {
        source = LinkCardSource::local;
        if (const auto url = trimmedURL(input.url)) {
            auto local = normalizeLocalLinkURL(*url, projectURL);
            if (!local)
                co_return BuildError { std::string(localItemPathMessage) };
            address = std::move(*local);
        }
    } else {
        address = trimmedURL(input.url).value_or("");
    }
    const std::string title = input.title.value_or("");
    std::string baseName = linkImageBaseName(title, address) + "-image";

    // The address is passed as a copy because the card content below still needs it.
    auto [images, warning] = co_await linkImages(input, address, std::move(baseName), projectURL);

    std::vector<CardRowItem> rows;
    const auto& rowInputs = input.rowItems.value_or(std::vector<RowItemInput> {});
    for (size_t index = 0; index < rowInputs.size(); ++index) {
        auto row = buildRowItem(rowInputs[index], index);
        // One bad row refuses the whole card, and only the first bad row is reported.
        if (auto* error = std::get_if<BuildError>(&row))
            co_return std::move(*error);
        rows.push_back(std::move(std::get<CardRowItem>(row)));
    }

    // Trimmed before the check, so outer line breaks are forgiven, and the card stores this
    // trimmed text.
    std::string note = unicode::trimmingWhitespace(input.note.value_or(""));
    if (auto problem = linkNoteValidationError(note))
        co_return BuildError { std::move(*problem) };

    const bool hasImages = !images.empty();
    LinkCardContent content {
        .source = source,
        .url = std::move(address),
        .images = strings(images),
        .currentImageIndex = 0,
        .note = std::move(note),
        .summary = input.summary,
        .rowItems = std::move(rows),
        .isImageHidden = !hasImages,
    };
    BuildOutcome outcome { .cardData = CardData(Uuid::random(), title, true, std::nullopt, std::move(content)) };
    // Image trouble only adds a warning here; the card is still created, with its image area
    // hidden if no image is left.
    if (warning)
        outcome.warnings.push_back(std::move(*warning));
    co_return outcome;
}

// Unlike a link card, an image card can't exist without its picture, so a missing address, an
// unresolved one or an image that fails validation is an error.
Task<WorkspaceCreateCardTool::BuildResult> WorkspaceCreateCardTool::buildImageCard(CardInput input, std::optional<fs::path> projectURL) const
{
    const auto address = trimmedURL(input.url);
    if (!address)
        co_return BuildError { std::string(imageCardURLMessage) };
    const auto resolved = resolvedImageURL(*address, projectURL);
    if (!resolved)
        co_return BuildError { std::string(imageCardURLMessage) };
    const std::string title = input.title.value_or("");
    std::vector<Url> images(1, *resolved);
    // The false asks for no fallback placeholder, where linkImages passes true.
    images = co_await normalizedSVGImages(std::move(images), linkImageBaseName(title, *address) + "-image", false);
    if (images.empty())
        co_return BuildError { std::string(imageCardImageMessage) };
    // The card shows one image, so only the first is kept. The emptiness check above makes begin()
    // + 1 a valid position.
    images.erase(images.begin() + 1, images.end());
    // Validation gets a copy, since the content below still reads images.front().
    const auto result = co_await validated(images);
    if (result.validURLs.empty())
        co_return BuildError { std::string(imageCardImageMessage) };
    ImageCardContent content { .summary = input.summary, .url = images.front().string() };
    co_return BuildOutcome { .cardData = CardData(Uuid::random(), title, true, std::nullopt, std::move(content)) };
}

} // namespace tolvin::desktop
