// Cards the application makes by kind, with their own defaults, place and undo step.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/Utilities/BrowserCardURLNormalizer.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// Builds new cards of several kinds and puts them on the board. Each add function works out an
// origin, fills a CardData, sets the card's size and hands the card to commitCreatedCard, which
// brings it to the front and appends it in a named undo step. Folder layout, the remembered centre
// and scrolling follow that commit, because they need the card's id or its presence on the board.
// With placeAtCenter the point is the middle of the card; otherwise a free place is usually
// searched for.
Point minus(Point point, Size half) { return { point.x - half.width, point.y - half.height }; }

} // namespace

Uuid CanvasViewModel::commitCreatedCard(CanvasCard placed, const HistoryOverride& step, bool select)
{
    // Read before `placed` is moved into the board, after which it can no longer be relied on.
    const Uuid id = placed.id;
    placed.zIndex = frontZIndex();
    // Kept in step with the z-index just handed out, so that maxZIndex covers the new card.
    maxZIndex = placed.zIndex;
    // Adding and selecting share one history override. The card is appended first, so its id
    // already exists when selectCard looks for it.
    withHistoryOverride(step.label, step.mergeKey, step.mergeMode, [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) { scope.append(std::move(placed)); });
        if (select)
            selectCard(id, false);
    });
    return id;
}

void CanvasViewModel::postScrollToPoint(Point point)
{
    // Nothing scrolls here; the point is only announced to whoever observes the notification.
    m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, point } });
}

Point CanvasViewModel::creatorPosition(Point center, Size size, bool placeAtCenter) const
{
    // The origin is the top left corner: a 450 by 70 card centred on (1000, 500) starts at (775,
    // 465).
    const Point centred = minus(center, { size.width / 2, size.height / 2 });
    // With no visible cards there is nothing to avoid, so the search is skipped and the card is
    // centred.
    if (placeAtCenter || visibleCards().empty())
        return centred;
    return findNonOverlappingPosition(center, size);
}

Uuid CanvasViewModel::addChatCard(Point point, bool focus, bool select, bool placeAtCenter, bool invisible)
{
    const Point origin = placeAtCenter ? minus(point, { chatCardSize.width / 2, chatCardSize.height / 2 }) : findNonOverlappingChatPosition(point);
    CardData::Parameters parameters;
    parameters.chatIsInvisible = invisible;
    // The guide text is read once, at creation, and becomes part of this chat's own data.
    parameters.chatAgentGuideMarkdown = boardAgentGuideMarkdown();
    CanvasCard placed(CardData::create(CardKind::chat, "Chat", std::move(parameters)), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = chatCardSize.width;
    placed.actualHeight = chatCardSize.height;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Chat" }, select);
    // Holds the requested middle of the card, not its origin, and can only be stored once the id
    // is known.
    if (placeAtCenter)
        pendingCenterById[id] = point;
    // Runs after the commit so that the layout takes in the new card.
    applyFolderLayoutIfNeeded(currentFolderId.get());
    if (focus)
        postScrollToPoint({ origin.x + 180, origin.y + 160 });
    return id;
}

void CanvasViewModel::addFolder(Point point, bool focus, bool placeAtCenter)
{
    constexpr Size size { 450, 70 };
    const Point origin = creatorPosition(point, size, placeAtCenter);
    CanvasCard placed(CardData::create(CardKind::folder, "Folder"), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Folder" });
    if (placeAtCenter)
        pendingCenterById[id] = point;
    if (focus)
        postScrollToPoint({ origin.x + 180, origin.y + 160 });
}

void CanvasViewModel::addGenericCard(Point point, bool focus, bool placeAtCenter)
{
    constexpr Size size { 360, 320 };
    const Point origin = creatorPosition(point, size, placeAtCenter);
    CardData::Parameters parameters;
    // The card is of the link kind but has no address, so its link starts hidden.
    parameters.isLinkHidden = true;
    CanvasCard placed(CardData::create(CardKind::link, "New Card", std::move(parameters)), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Generic Card" });
    if (placeAtCenter)
        pendingCenterById[id] = point;
    applyFolderLayoutIfNeeded(currentFolderId.get());
    // Half of 360 by 320, so the scroll aims at the middle of the card.
    if (focus)
        postScrollToPoint({ origin.x + 180, origin.y + 160 });
}

std::string CanvasViewModel::browserPlaceholderTitle(const std::string& url)
{
    const auto parsed = Url::parse(url);
    const auto host = parsed ? parsed->host() : std::nullopt;
    return host && !host->empty() ? *host : "Browser";
}

std::optional<Uuid> CanvasViewModel::addBrowserCard(const std::optional<std::string>& rawURL, std::optional<Point> point,
    std::optional<Uuid> anchorCardId, bool focus, bool placeAtCenter)
{
    constexpr Size size { 720, 480 };
    std::string currentURL;
    // A missing or blank address is allowed and gives an empty browser card. An address the
    // normalizer refuses returns nullopt before anything is created.
    if (rawURL && !unicode::trimmingWhitespace(*rawURL).empty()) {
        try {
            currentURL = BrowserCardURLNormalizer::normalize(*rawURL).string();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const Point center = point ? *point : savedViewportCenter.value_or(canvasCenter);
    std::optional<Uuid> parent = currentFolderId.get();
    Point origin;
    const CanvasCard* anchor = anchorCardId ? card(*anchorCardId) : nullptr;
    // An anchor decides both folder and place, with no search for a free spot. At least 360 is
    // assumed for its width: an anchor at x 100 and 200 wide puts the new card at 100 + 360 + 24 =
    // 484. An anchor id without a card falls back to creatorPosition.
    if (anchor) {
        parent = anchor->parentID;
        origin = { anchor->position.x + std::max(anchor->actualWidth, 360.0) + 24, anchor->position.y };
    } else {
        origin = creatorPosition(center, size, placeAtCenter);
    }
    CardData::Parameters parameters;
    parameters.browserURL = currentURL;
    const std::string title = currentURL.empty() ? "Browser" : browserPlaceholderTitle(currentURL);
    CanvasCard placed(CardData::create(CardKind::browser, title, std::move(parameters)), origin, parent, historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    const Uuid id = commitCreatedCard(std::move(placed), { currentURL.empty() ? "Add Browser" : "Open Tab" });
    // Recorded only for a point the caller gave, unlike in addTableCard, which also records the
    // viewport fallback.
    if (placeAtCenter && !anchorCardId && point)
        pendingCenterById[id] = *point;
    // Uses `parent`, not the current folder, because an anchored card may belong to another one.
    applyFolderLayoutIfNeeded(parent);
    if (focus)
        postScrollToPoint({ origin.x + 360, origin.y + 240 });
    return id;
}

Uuid CanvasViewModel::addTableCard(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows, bool showsRowHeaders,
    std::optional<Point> point, bool focus, bool placeAtCenter)
{
    constexpr Size size { 480, 240 };
    // Without a point the card goes to the saved viewport centre, or to canvasCenter if none was
    // saved.
    const Point center = point ? *point : savedViewportCenter.value_or(canvasCenter);
    const Point origin = creatorPosition(center, size, placeAtCenter);
    CardData::Parameters parameters;
    parameters.tableColumns = std::move(columns);
    parameters.tableRows = std::move(rows);
    parameters.tableShowsRowHeaders = showsRowHeaders;
    parameters.tableUsesManualSize = true;
    CanvasCard placed(CardData::create(CardKind::table, "", std::move(parameters)), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Table" });
    Analytics::capture("card_created", { { "kind", "table" }, { "source", "manual" } });
    if (placeAtCenter)
        pendingCenterById[id] = center;
    applyFolderLayoutIfNeeded(currentFolderId.get());
    if (focus)
        postScrollToPoint({ origin.x + 180, origin.y + 200 });
    return id;
}

void CanvasViewModel::applyTableEdit(const Uuid& cardId, const TableEditOperation& operation)
{
    updateCard(cardId, [&](CardData& data) { data.tableApply(operation); });
}

Uuid CanvasViewModel::addRichTextCard(const std::string& markdown, std::optional<std::string> rtfData, std::optional<Point> point, bool focus,
    bool placeAtCenter, RichTextSizingMode sizingMode, std::optional<double> preferredWidth,
    const std::optional<std::filesystem::path>& sourceFileURL, std::optional<CodableColor> backgroundColor)
{
    constexpr Size assumed { 520, 360 };
    const Point center = point ? *point : savedViewportCenter.value_or(canvasCenter);
    const std::string text = unicode::trimmingWhitespace(markdown);
    CardData::Parameters parameters;
    parameters.richText = text;
    CardData data = CardData::create(CardKind::richText, extractTitle(text).value_or(""), std::move(parameters));
    // Empty RTF data counts as none, leaving the document with its markdown text alone.
    if (rtfData && !rtfData->empty())
        data.setRichTextRTFData(std::vector<uint8_t>(rtfData->begin(), rtfData->end()));
    data.setRichTextBackgroundColor(backgroundColor.value_or(CodableColor { 1, 1, 1, 1 }));
    if (sourceFileURL)
        data.setRichTextSourceURL(Url::fromFilePath(sourceFileURL->lexically_normal()).string());
    // The free place is searched with an assumed 520 by 360, as the real size is only worked out
    // on the next line.
    const Point origin = creatorPosition(center, assumed, placeAtCenter);
    Size size = initialRichTextSize(data, sizingMode == RichTextSizingMode::adaptToContent);
    // Replaces the width only; the height stays as measured by initialRichTextSize. Zero and
    // negative widths are ignored.
    if (preferredWidth && *preferredWidth > 0)
        size.width = *preferredWidth;
    CanvasCard placed(std::move(data), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    // The origin above came from the assumed size, so centring is redone with the real one: a 400
    // by 200 document centred on (1000, 500) starts at (800, 400), not (740, 320).
    if (placeAtCenter)
        placed.position = minus(center, { size.width / 2, size.height / 2 });
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Document" });
    applyFolderLayoutIfNeeded(currentFolderId.get());
    if (focus)
        postScrollToPoint({ origin.x + 180, origin.y + 200 });
    return id;
}

} // namespace tolvin::desktop
