/*
 * Turns one decoded card input into a new card, or into a BuildError whose message says what to
 * change. buildCardData drives it: the requested size is settled first, then the validator
 * registered for the type runs, and only then does the builder for that type take over. Most
 * builders are plain functions of the input, while the HTML one awaits a compile and refuses the
 * card if that reports errors. Work that reaches outside goes through the Services functions given
 * to the constructor, so a caller can replace them.
 */
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileService.hpp"
#include "Model/Utilities/BrowserCardURLNormalizer.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardNavigation.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Data/Capture/URLValidationService.hpp"
#include "Platform/Http.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using BuildError = WorkspaceCreateCardTool::BuildError;
using BuildOutcome = WorkspaceCreateCardTool::BuildOutcome;
using CardType = WorkspaceCreateCardTool::CardType;

// A new card as every create input makes one: a new id, the shadow on, no responsible
// agent chat.
CardData newCard(std::string title, CardPayload payload)
{
    return CardData(Uuid::random(), std::move(title), true, std::nullopt, std::move(payload));
}

// Bridges the request's enum to the one the canvas measures by. There is no default case, so a
// compiler that warns about unhandled enumerators will point here when a type is added; the final
// return serves only a value outside the enum.
CardKind kindOf(CardType type)
{
    switch (type) {
    case CardType::link:
        return CardKind::link;
    case CardType::image:
        return CardKind::image;
    case CardType::chat:
        return CardKind::chat;
    case CardType::richText:
        return CardKind::richText;
    case CardType::folder:
        return CardKind::folder;
    case CardType::table:
        return CardKind::table;
    case CardType::html:
        return CardKind::html;
    case CardType::browser:
        return CardKind::browser;
    case CardType::video:
        return CardKind::video;
    }
    return CardKind::link;
}

std::string minimumText(double value)
{
    // Whole numbers for messages: std::to_string on the double itself would print 320 as
    // "320.000000". Halves round away from zero, so 99.5 prints as "100".
    return std::to_string(static_cast<int64_t>(std::llround(value)));
}

// For failures found before the compile service runs, so that they carry a diagnostic in the same
// form as the ones it returns.
HTMLCardCompileDiagnostic errorDiagnostic(HTMLCardCompileDiagnostic::Phase phase, std::string code, std::string message)
{
    return { .severity = HTMLCardCompileDiagnostic::Severity::error, .phase = phase, .code = std::move(code), .message = std::move(message) };
}

BuildOutcome chatCard(const WorkspaceCreateCardTool::CardInput& input)
{
    // A missing and an empty title both become "Chat". A title of spaces is kept, as only
    // emptiness is tested.
    const std::string title = input.title && !input.title->empty() ? *input.title : "Chat";
    // Taken once and used for the conversation, the content and the card, so the three times agree
    // exactly.
    const Date now = std::chrono::system_clock::now();
    node::ChatContent conversation { .title = title, .updatedAt = now };
    for (const auto& message : input.messages.value_or(std::vector<createcards::MessageInput> {})) {
        // No role is refused: "Assistant" in any letter case is the assistant, and everything
        // else, "system" included, becomes the user. The role is not trimmed, so " assistant"
        // counts as the user.
        conversation.messages.push_back({
            .role = unicode::lowercased(message.role) == "assistant" ? node::ChatMessage::Role::assistant : node::ChatMessage::Role::user,
            .kind = node::ChatMessage::Kind::message,
            .text = message.text,
        });
    }
    CardData card = newCard(title, ChatCardContent { .summary = input.summary, .chat = std::move(conversation), .updatedAt = now });
    card.setChatUpdatedAt(now);
    return { .cardData = std::move(card) };
}

std::variant<BuildOutcome, BuildError> richTextCard(const WorkspaceCreateCardTool::CardInput& input)
{
    // Only a missing field is refused; an empty string makes an empty card.
    if (!input.markdown)
        return BuildError { "rich_text cards require markdown content." };
    // Colour and scale are fixed here, as the input has no field for either.
    RichTextCardContent content {
        .summary = input.summary,
        .markdown = *input.markdown,
        .backgroundColor = CodableColor { 1, 1, 1, 1 },
        .fontScale = 1.0,
    };
    return BuildOutcome { .cardData = newCard(input.title.value_or(""), std::move(content)) };
}

std::variant<BuildOutcome, BuildError> folderCard(const WorkspaceCreateCardTool::CardInput& input)
{
    FolderCardContent content = FolderCardContent::newFolder(input.summary);
    // Without a role the one set by newFolder stays.
    if (input.folderNodeRole) {
        const auto role = fromRawValue<FolderNodeRole>(unicode::lowercased(*input.folderNodeRole));
        if (!role)
            return BuildError { "folder_node_role must be 'folder' or 'group'." };
        content.nodeRole = *role;
    }
    // Runs before the layout name is checked, so grid_columns sent with a misspelt layout gets
    // this message and not the list of layouts. grid_columns with no layout at all is refused too.
    if (input.gridColumnCount && (!input.folderLayout || unicode::lowercased(*input.folderLayout) != "grid"))
        return BuildError { "grid_columns is only valid when folder_layout=grid." };
    if (input.folderLayout) {
        const auto layout = fromRawValue<FolderLayout>(unicode::lowercased(*input.folderLayout));
        if (!layout)
            return BuildError { "folder_layout must be one of: freeform, horizontal, vertical, grid." };
        content.layout = *layout;
        // Out-of-range counts are adjusted and not refused: 1 becomes 2, 9 becomes 5, and a
        // missing count becomes 2. Other layouts leave the count as newFolder set it.
        if (*layout == FolderLayout::grid)
            content.gridColumnCount = std::clamp<int64_t>(input.gridColumnCount.value_or(2), 2, 5);
    }
    return BuildOutcome { .cardData = newCard(input.title.value_or("Folder"), std::move(content)) };
}

std::variant<BuildOutcome, BuildError> tableCard(const WorkspaceCreateCardTool::CardInput& input)
{
    double fontSize = WorkspaceCreateCardTool::defaultTableFontSize;
    if (input.tableFontSize) {
        fontSize = *input.tableFontSize;
        // Has to come before the range test: every comparison with a NaN is false, so a NaN would
        // pass it.
        if (!std::isfinite(fontSize))
            return BuildError { "table_font_size must be a finite number." };
        const double clamped = std::clamp(fontSize, WorkspaceCreateCardTool::smallestTableFontSize, WorkspaceCreateCardTool::largestTableFontSize);
        // Clamping is used only to detect a value outside the range. With the limits 9 and 28, a
        // size of 30 clamps to 28, differs by 2 and is refused; 12.5 clamps to itself and is
        // stored unchanged.
        if (std::abs(clamped - fontSize) > std::numeric_limits<double>::epsilon())
            return BuildError { "table_font_size must be between 9 and 28." };
    }
    TableCardContent content {
        .summary = input.summary,
        .columns = input.tableColumns.value_or(std::vector<std::string> {}),
        .rows = input.tableRows.value_or(std::vector<std::vector<std::string>> {}),
        .showsRowHeaders = input.showsRowHeaders.value_or(false),
        .usesManualSize = false,
        .fontSize = fontSize,
    };
    return BuildOutcome { .cardData = newCard(input.title.value_or(""), std::move(content)) };
}

std::variant<BuildOutcome, BuildError> browserCard(const WorkspaceCreateCardTool::CardInput& input, std::optional<Size> requestedSize)
{
    std::string address;
    // A blank or missing url is not an error for a browser card; the address then stays empty.
    if (const auto url = WorkspaceCreateCardTool::trimmedURL(input.url)) {
        try {
            address = BrowserCardURLNormalizer::normalize(*url).string();
        } catch (const BrowserCardURLNormalizationError& error) {
            // The normaliser reports a bad address by throwing, while builders report by value, so
            // the exception ends here.
            return BuildError { error.what() };
        }
    }
    std::string title;
    // Trimming serves the test alone, and a title with text keeps its outer spaces. A blank title
    // gives way to one made from the address, or to "Browser" when there is no address either.
    if (input.title && !unicode::trimmingWhitespace(*input.title).empty())
        title = *input.title;
    else
        title = address.empty() ? "Browser" : BrowserCardTitle::title(address);
    BrowserCardContent content { .summary = input.summary, .currentURL = address };
    // The size travels beside the card and not inside its content, so whoever places the card has
    // to apply it.
    return BuildOutcome { .cardData = newCard(std::move(title), std::move(content)), .requestedSize = requestedSize };
}

std::variant<BuildOutcome, BuildError> videoCard(const WorkspaceCreateCardTool::CardInput& input)
{
    const auto address = WorkspaceCreateCardTool::trimmedURL(input.url);
    if (!address)
        return BuildError { "video cards require a url." };
    // Parsed from the trimmed text, so spaces around an address do no harm.
    const auto url = Url::parse(*address);
    if (!url)
        return BuildError { "Invalid video URL '" + *address + "'." };
    // Stores the parsed URL's own text, which may differ from what the agent typed.
    VideoCardContent content { .summary = input.summary, .url = url->string() };
    // The order decides the source: a file URL is local, then an Instagram address with a
    // shortcode becomes an embed with generated HTML, and any other URL is taken as a remote file
    // whatever its host.
    if (url->isFileURL()) {
        content.sourceType = VideoCardContent::VideoSourceType::local;
    } else if (const auto shortcode = VideoCardContent::extractInstagramShortcode(*url)) {
        content.sourceType = VideoCardContent::VideoSourceType::instagramEmbed;
        content.embedHTML = VideoCardContent::generateInstagramEmbed(*shortcode);
    } else {
        content.sourceType = VideoCardContent::VideoSourceType::remoteFile;
    }
    return BuildOutcome { .cardData = newCard(input.title.value_or(""), std::move(content)) };
}

} // namespace

WorkspaceCreateCardTool::Services WorkspaceCreateCardTool::Services::standard()
{
    return {
        .linkURLValidator = defaultLinkURLValidator,
        .compileHTML = [](HTMLCardCompileSource source, fs::path projectURL) {
            return HTMLCardCompileService::shared().compile(std::move(source), std::move(projectURL));
        },
        .discoverImages = [](std::string pageURL) { return CardImageHelper::discoverImages(pageURL, HttpClient::shared()); },
        .validateImages = [](std::vector<Url> urls) {
            // Strict mode is fixed here; a caller that needs another must pass its own Services.
            return CardImageHelper::validateImageURLs(urls, CardImageHelper::ValidationMode::strict, HttpClient::shared());
        },
        .normalizeSVGImages = {},
        .homeFolder = CardImageHelper::homeFolder(),
    };
}

// Makes a tool without a canvas. The validators are built from m_services and not from the
// parameter, which has been moved from by then, so m_services must stay declared before
// m_cardValidators: members are initialised in the order of declaration.
WorkspaceCreateCardTool::WorkspaceCreateCardTool(Services services)
    : m_spec(WorkspaceRuntimeToolContracts::createCardsSpec())
    , m_services(std::move(services))
    , m_cardValidators(makeCardValidators(m_services.linkURLValidator))
{
}

// The same order of members matters here. The tool refers to the canvas view model and does not
// own it.
WorkspaceCreateCardTool::WorkspaceCreateCardTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds,
    std::optional<Uuid> responsibleAgentChatId, Services services)
    : m_spec(WorkspaceRuntimeToolContracts::createCardsSpec())
    , m_viewModel(CanvasViewModelReference(viewModel))
    , m_allowedCardIds(std::move(allowedCardIds))
    , m_responsibleAgentChatId(responsibleAgentChatId)
    , m_services(std::move(services))
    , m_cardValidators(makeCardValidators(m_services.linkURLValidator))
{
}

std::optional<std::string> WorkspaceCreateCardTool::trimmedURL(const std::optional<std::string>& text)
{
    // Missing and blank text both come back empty, so callers need one test: videoCard refuses the
    // input, browserCard goes on without an address.
    return unicode::trimmedUnlessBlank(text);
}

// There are three outcomes: an error, an empty optional when no size was asked for, or a checked
// size. Callers must look for the error before reading the optional.
std::variant<std::optional<Size>, WorkspaceCreateCardTool::BuildError> WorkspaceCreateCardTool::resolveRequestedSize(const CardInput& input)
{
    if (!input.size) {
        // buildCardData dereferences the size for html cards without a test of its own, and this
        // refusal is what makes that valid.
        if (input.type == CardType::html)
            return BuildError { "html cards require explicit size {width,height}." };
        return std::optional<Size>();
    }
    // For other types even a well-formed size is refused and not ignored, so the agent learns that
    // it would have had no effect.
    if (input.type != CardType::html && input.type != CardType::browser)
        return BuildError { "size is currently supported only for html and browser cards." };
    const double width = input.size->width;
    const double height = input.size->height;
    // Comes before the limits below because a NaN is neither less than the minimum nor greater
    // than the maximum and would pass both.
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0))
        return BuildError { "size.width and size.height must be finite numbers > 0." };
    const CardKind kind = kindOf(input.type);
    const double minimumWidth = CanvasViewModel::minWidth(kind);
    const double minimumHeight = CanvasViewModel::minHeight(kind);
    // Either side alone is enough to fail. With a minimum of 200x150, say, 400x149 is refused and
    // 200x150 is accepted.
    if (width < minimumWidth || height < minimumHeight) {
        return BuildError { std::string(createcards::internalName(input.type)) + " card size must be at least " + minimumText(minimumWidth) + "x"
            + minimumText(minimumHeight) + "." };
    }
    // The one limit holds for each side separately, and a side exactly at it is accepted.
    if (width > CanvasViewModel::maxCardSide || height > CanvasViewModel::maxCardSide) {
        const std::string side = minimumText(CanvasViewModel::maxCardSide);
        return BuildError { std::string(createcards::internalName(input.type)) + " card size must be at most " + side + "x" + side + "." };
    }
    return std::optional<Size>(Size { width, height });
}

// Input and project URL are taken by value because this is a coroutine: its frame then owns them
// while it is suspended, whatever the caller does with its own copies.
Task<WorkspaceCreateCardTool::BuildResult> WorkspaceCreateCardTool::buildCardData(CardInput input, std::optional<fs::path> projectURL) const
{
    // Needs no waiting, so a bad size is reported before any validator is awaited.
    const auto size = resolveRequestedSize(input);
    if (const auto* error = std::get_if<BuildError>(&size))
        co_return *error;
    const std::optional<Size> requestedSize = std::get<std::optional<Size>>(size);

    // A type without an entry goes straight to its builder. A validator answers with a message to
    // refuse the input and with nothing to let it pass. It must run before the switch, where some
    // branches move the input away.
    if (const auto validator = m_cardValidators.find(input.type); validator != m_cardValidators.end()) {
        if (auto message = co_await validator->second(input))
            co_return BuildError { std::move(*message) };
    }

    // Only html and browser are handed the size, since resolveRequestedSize lets no other type
    // have one.
    switch (input.type) {
    case CardType::link:
        co_return co_await buildLinkCard(std::move(input), std::move(projectURL));
    case CardType::image:
        co_return co_await buildImageCard(std::move(input), std::move(projectURL));
    case CardType::chat:
        co_return chatCard(input);
    case CardType::richText:
        co_return richTextCard(input);
    case CardType::folder:
        co_return folderCard(input);
    case CardType::table:
        co_return tableCard(input);
    case CardType::html:
        // The dereference holds because an html input without a size has already returned an
        // error.
        co_return co_await buildHTMLCard(std::move(input), *requestedSize, std::move(projectURL));
    case CardType::browser:
        co_return browserCard(input, requestedSize);
    case CardType::video:
        co_return videoCard(input);
    }
    co_return BuildError { "Unsupported card type." };
}

Task<WorkspaceCreateCardTool::BuildResult> WorkspaceCreateCardTool::buildHTMLCard(CardInput input, Size requestedSize,
    std::optional<fs::path> projectURL) const
{
    // Absence is the fault here, not emptiness: an empty string passes this test, and the css test
    // below works the same way.
    if (!input.html)
        co_return BuildError { "html cards require html content." };
    if (!input.css)
        co_return BuildError { "html cards require css content (use empty string when none)." };
    // Checked on the agent's own html before anything is built. The text is copied into the
    // diagnostic first and moved into the error afterwards; the other way round the diagnostic
    // would be left without its message.
    if (auto problem = HTMLCardAssetSchemeHandler::validateCanonicalBoardResourceReferences(*input.html)) {
        auto diagnostic = errorDiagnostic(HTMLCardCompileDiagnostic::Phase::html, "invalid_resource_reference", *problem);
        co_return BuildError { std::move(*problem), { std::move(diagnostic) } };
    }
    std::vector<HTMLCardPublicFunction> functions;
    // One function that cannot be converted refuses the whole card, so no card is made with part
    // of its functions.
    try {
        for (const auto& function : input.publicFunctions.value_or(std::vector<WorkspaceHTMLPublicFunction> {}))
            functions.push_back(HTMLCardPublicFunction::fromWorkspaceFunction(function));
    } catch (const HTMLCardPublicFunctionConversionError& error) {
        co_return BuildError { error.what() };
    }
    // The size lock is added to the css here, which puts it in the stored card as well as in what
    // is compiled. Remote assets are allowed unless the input says otherwise.
    HTMLCardContent content {
        .summary = input.summary,
        .html = *input.html,
        .css = HTMLCardSizingContract::appendingSizeLock(*input.css, requestedSize),
        .js = input.js.value_or(""),
        .allowRemoteAssets = input.allowRemoteAssets.value_or(true),
        .persistedState = input.persistedState,
        .publicFunctions = std::move(functions),
    };
    CardData card = newCard(input.title.value_or("HTML Card"), std::move(content));
    // Tested after the content, so an agent hears of faults in its own input before a missing
    // project.
    if (!projectURL) {
        std::string message = "Project URL unavailable for html compile.";
        auto diagnostic = errorDiagnostic(HTMLCardCompileDiagnostic::Phase::runtime, "project_unavailable", message);
        co_return BuildError { std::move(message), { std::move(diagnostic) } };
    }
    // Read back from the card and not from the input, so that what is compiled is what the card
    // holds, with the size lock and the defaults in place.
    HTMLCardCompileSource source {
        .html = card.htmlDocument(),
        .css = card.htmlCSS(),
        .js = card.htmlJS(),
        .allowRemoteAssets = card.htmlAllowRemoteAssets(),
        .persistedStateJSON = card.htmlPersistedStateJSON(),
    };
    HTMLCardCompileResult result = co_await m_services.compileHTML(std::move(source), *projectURL);
    // One error is enough to drop the card. The diagnostics are passed on whole, warnings among
    // them.
    if (result.errorCount >= 1)
        co_return BuildError { std::move(result.message), std::move(result.diagnostics) };
    BuildOutcome outcome { .cardData = std::move(card), .requestedSize = requestedSize };
    // Warnings do not stop the card. The result contributes its one message, however many warnings
    // it counted.
    if (result.warningCount >= 1)
        outcome.warnings.push_back(result.message);
    // Kept even without warnings, and left unset, not set to an empty list, when the compile had
    // nothing to report.
    if (!result.diagnostics.empty())
        outcome.diagnostics = std::move(result.diagnostics);
    co_return outcome;
}

} // namespace tolvin::desktop
