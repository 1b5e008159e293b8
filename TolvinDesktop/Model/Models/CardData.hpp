// The value of one card on a board: identity, kind, title, shadow, the dedicated-agent
// chat responsible for it, and its payload. Placement lives beside it in the canvas
// document, not here.
#pragma once

#include "Model/Models/CardKind.hpp"
#include "Model/Models/CardPayload.hpp"
#include "Model/Models/TableEditOperation.hpp"
#include "Model/Models/TableSelection.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tolvin {
struct FormattingLocale;
struct LinkPreview;
class Url;
} // namespace tolvin

namespace tolvin::desktop {

struct CardAction;

// The arguments of CardData::create(): each kind takes the ones named after it and
// ignores the rest.
struct CardCreationParameters {
    Uuid id = Uuid::random();
    std::string link {};
    LinkCardSource linkSource = LinkCardSource::remote;
    std::vector<std::string> images {};
    std::optional<double> heroImageAspectRatio {};
    int64_t currentImageIndex = 0;
    std::string note {};
    std::optional<std::string> summary {};
    std::string richText {};
    std::string htmlDocument {};
    std::string htmlCSS {};
    std::string htmlJS {};
    bool htmlAllowRemoteAssets = true;
    std::optional<std::string> htmlPersistedState {};
    std::vector<HTMLCardPublicFunction> htmlPublicFunctions {};
    std::string browserURL {};
    std::optional<std::string> browserPageTitle {};
    std::optional<std::string> browserFaviconURL {};
    std::optional<std::string> browserLastError {};
    double richTextFontScale = 1.0;
    std::optional<std::string> richTextFontName {};
    std::optional<CodableColor> richTextTextColor {};
    std::optional<std::string> sanitizedHTML {};
    std::optional<node::ChatContent> chat {};
    std::optional<std::string> chatAgentGuideMarkdown {};
    std::optional<DedicatedAgentMetadata> chatDedicatedAgent {};
    std::optional<std::string> imageURL {};
    std::vector<std::string> tableColumns {};
    std::vector<std::vector<std::string>> tableRows {};
    bool tableShowsRowHeaders = false;
    bool tableUsesManualSize = false;
    std::vector<double> tableColumnWidths {};
    std::vector<double> tableRowHeights {};
    double tableFontSize = 15;
    std::vector<std::string> tableRowColors {};
    std::vector<CardRowItem> rowItems {};
    std::vector<CardRowItem> availableFields {};
    std::vector<std::string> availableImages {};
    std::vector<CardRowItem> hiddenRowItems {};
    bool isLoading = false;
    bool showsExpandedImages = false;
    bool isImageHidden = false;
    bool isTitleHidden = false;
    bool isNoteHidden = false;
    bool isLinkHidden = false;
    bool chatIsInvisible = false;
    bool shadowEnabled = true;
    std::optional<Uuid> responsibleAgentChatId {};
};

// `kind` always equals `payload.kind()`: whoever changes one sets both. JSON: "id" and
// "payload" are required; "kind" is written from the payload and never read.
struct CardData {
    Uuid id = Uuid::random();
    CardKind kind = CardKind::link;
    std::string title {};
    bool shadowEnabled = true;
    std::optional<Uuid> responsibleAgentChatId {};
    CardPayload payload {};

    using Parameters = CardCreationParameters;
    using TableEditOperation = desktop::TableEditOperation;
    using TableSelection = desktop::TableSelection;

    CardData() = default;
    // The kind is taken from the payload.
    CardData(Uuid id, std::string title, bool shadowEnabled, std::optional<Uuid> responsibleAgentChatId, CardPayload payload);
    // A new card of `kind` whose payload is built from the parameters of that kind: a
    // chat without a conversation gets a new one titled after the card ("Chat" when the
    // title is empty), an image without a URL points at "about:blank", a folder is a
    // plain freeform folder.
    static CardData create(CardKind kind, std::string title, Parameters parameters = {});

    // A new link card from a finished preview: its title, link, hero and further images,
    // summary as the note, and the rows of its category offered as available fields. A
    // card with nothing but an image hides its title, note and link. Prices and dates are
    // formatted for `locale` (the user's by default).
    static CardData from(const LinkPreview& preview);
    static CardData from(const LinkPreview& preview, const FormattingLocale& locale);
    // A plain link card for `url`, titled after its host ("Untitled" without one).
    static CardData fallback(const Url& url);

    // Applies `mutation` to the payload and sets the kind from the result. Every setter
    // below goes through it; a setter for another kind changes nothing.
    template<std::invocable<CardPayload&> Mutation>
    void updatePayload(Mutation&& mutation)
    {
        mutation(payload);
        kind = payload.kind();
    }

    // MARK: Link cards ("" / empty / false / none on other kinds).
    std::string link() const;
    void setLink(std::string value);
    LinkCardSource linkSource() const;
    void setLinkSource(LinkCardSource value);
    std::vector<std::string> images() const;
    void setImages(std::vector<std::string> value);
    // Only a positive ratio.
    std::optional<double> heroImageAspectRatio() const;
    // Stored unchecked.
    int64_t currentImageIndex() const;
    void setCurrentImageIndex(int64_t value);
    std::string note() const;
    void setNote(std::string value);
    std::optional<std::string> sanitizedHTML() const;
    void setSanitizedHTML(std::optional<std::string> value);
    std::vector<CardRowItem> rowItems() const;
    void setRowItems(std::vector<CardRowItem> value);
    std::vector<CardRowItem> availableFields() const;
    void setAvailableFields(std::vector<CardRowItem> value);
    std::vector<std::string> availableImages() const;
    void setAvailableImages(std::vector<std::string> value);
    std::vector<CardRowItem> hiddenRowItems() const;
    void setHiddenRowItems(std::vector<CardRowItem> value);
    bool isLoading() const;
    void setIsLoading(bool value);
    bool showsExpandedImages() const;
    void setShowsExpandedImages(bool value);
    bool isImageHidden() const;
    void setIsImageHidden(bool value);
    bool isTitleHidden() const;
    void setIsTitleHidden(bool value);
    bool isNoteHidden() const;
    void setIsNoteHidden(bool value);
    bool isLinkHidden() const;
    void setIsLinkHidden(bool value);
    bool isTemplate() const;
    void setIsTemplate(bool value);
    bool linkUsesManualSize() const;
    void setLinkUsesManualSize(bool value);

    // MARK: Image cards.
    std::optional<std::string> imageURL() const;
    // None is ignored: an image card always has a URL.
    void setImageURL(std::optional<std::string> value);
    int64_t imageRotation() const;
    // Stored reduced into 0...359.
    void setImageRotation(int64_t value);
    bool imageFlipHorizontal() const;
    void setImageFlipHorizontal(bool value);
    bool imageFlipVertical() const;
    void setImageFlipVertical(bool value);
    std::vector<ImageDrawingStroke> imageDrawings() const;
    void setImageDrawings(std::vector<ImageDrawingStroke> value);
    // The crop's normalised rectangle.
    std::optional<Rect> imageCropRect() const;
    // A rectangle with nothing inside the image clears the crop, as none does.
    void setImageCropRect(std::optional<Rect> value);
    // All four 0 without adjustments.
    ImageCardContent::Adjustments imageAdjustments() const;
    // Amounts all within 0.001 of zero store no adjustments.
    void setImageAdjustments(const ImageCardContent::Adjustments& value);

    // MARK: Video cards (read only).
    std::optional<std::string> videoURL() const;
    std::optional<std::string> videoThumbnailURL() const;
    std::optional<VideoCardContent::VideoSourceType> videoSourceType() const;
    std::optional<std::string> videoEmbedHTML() const;

    // MARK: Chat cards; `chat` also serves link cards.
    std::optional<node::ChatContent> chat() const;
    // On a chat card none is ignored; on a link card none removes the conversation.
    void setChat(std::optional<node::ChatContent> value);
    // The current time on other kinds.
    Date chatUpdatedAt() const;
    void setChatUpdatedAt(Date value);
    std::string chatDraftText() const;
    void setChatDraftText(std::string value);
    std::vector<std::string> chatDraftImagePaths() const;
    void setChatDraftImagePaths(std::vector<std::string> value);
    bool isInvisibleChat() const;
    void setIsInvisibleChat(bool value);
    std::optional<std::string> chatAgentGuideMarkdown() const;
    std::optional<DedicatedAgentMetadata> chatDedicatedAgent() const;
    void setChatDedicatedAgent(std::optional<DedicatedAgentMetadata> value);
    bool isDedicatedAgentChat() const;
    std::optional<std::string> dedicatedAgentInputModeRawValue() const;
    std::optional<std::string> dedicatedAgentAccentID() const;

    // MARK: Rich-text cards; `richText` also serves link cards.
    std::string richText() const;
    // On a text card, new text drops the RTF rendition and the source; the same text
    // keeps them.
    void setRichText(std::string value);
    std::optional<std::vector<uint8_t>> richTextRTFData() const;
    void setRichTextRTFData(std::optional<std::vector<uint8_t>> value);
    std::optional<std::string> richTextSourceURL() const;
    void setRichTextSourceURL(std::optional<std::string> value);
    std::optional<CodableColor> richTextBackgroundColor() const;
    void setRichTextBackgroundColor(std::optional<CodableColor> value);
    std::optional<CodableColor> richTextTextColor() const;
    // Within 0.5...3.0 (NaN as 0.5); 1.0 on other kinds.
    double richTextFontScale() const;
    void setRichTextFontScale(double value);
    std::optional<std::string> richTextFontName() const;
    void setRichTextFontName(std::optional<std::string> value);

    // MARK: HTML cards.
    std::string htmlDocument() const;
    void setHtmlDocument(std::string value);
    std::string htmlCSS() const;
    void setHtmlCSS(std::string value);
    std::string htmlJS() const;
    void setHtmlJS(std::string value);
    // True on other kinds.
    bool htmlAllowRemoteAssets() const;
    void setHtmlAllowRemoteAssets(bool value);
    std::optional<std::string> htmlPersistedStateJSON() const;
    void setHtmlPersistedStateJSON(std::optional<std::string> value);
    std::vector<HTMLCardPublicFunction> htmlPublicFunctions() const;
    void setHtmlPublicFunctions(std::vector<HTMLCardPublicFunction> value);

    // MARK: Browser cards.
    std::string browserURL() const;
    void setBrowserURL(std::string value);
    void setBrowserPageTitle(std::optional<std::string> value);
    void setBrowserLastError(std::optional<std::string> value);

    // MARK: Folder and group cards.
    FolderNodeRole folderNodeRole() const;
    void setFolderNodeRole(FolderNodeRole value);
    FolderLayout folderLayout() const;
    void setFolderLayout(FolderLayout value);
    // Transparent on other kinds.
    FolderAppearance folderAppearance() const;
    void setFolderAppearance(FolderAppearance value);
    RawCardColor folderColor() const;
    void setFolderColor(RawCardColor value);
    RawCardColor groupColor() const;
    void setGroupColor(RawCardColor value);
    std::optional<int64_t> gridColumnCount() const;
    void setGridColumnCount(std::optional<int64_t> value);
    std::vector<Uuid> orderedChildIDs() const;
    void setOrderedChildIDs(std::vector<Uuid> value);
    std::vector<GroupStack> groupStacks() const;
    void setGroupStacks(std::vector<GroupStack> value);
    GroupKind groupKind() const;
    void setGroupKind(GroupKind value);
    GroupDisplayMode groupDisplayMode() const;
    void setGroupDisplayMode(GroupDisplayMode value);
    bool isDropbox() const;
    void setIsDropbox(bool value);
    std::optional<Uuid> activeChildID() const;
    void setActiveChildID(std::optional<Uuid> value);
    SlideLayoutMode slideLayoutMode() const;
    void setSlideLayoutMode(SlideLayoutMode value);
    std::optional<std::string> slideTemplateId() const;
    void setSlideTemplateId(std::optional<std::string> value);
    std::optional<std::string> slideThemeId() const;
    void setSlideThemeId(std::optional<std::string> value);
    int64_t slideVersion() const;
    // A negative version is stored as 0.
    void setSlideVersion(int64_t value);
    void setSlideUpdatedAt(std::optional<Date> value);
    std::map<std::string, Uuid> slideSlotBindings() const;
    void setSlideSlotBindings(std::map<std::string, Uuid> value);

    // MARK: Table cards. No setter keeps the other lists in step; the table edits do.
    std::vector<std::string> tableColumns() const;
    void setTableColumns(std::vector<std::string> value);
    std::vector<std::vector<std::string>> tableRows() const;
    void setTableRows(std::vector<std::vector<std::string>> value);
    bool tableShowsRowHeaders() const;
    void setTableShowsRowHeaders(bool value);
    bool tableUsesManualSize() const;
    void setTableUsesManualSize(bool value);
    std::vector<double> tableColumnWidths() const;
    void setTableColumnWidths(std::vector<double> value);
    std::vector<double> tableRowHeights() const;
    void setTableRowHeights(std::vector<double> value);
    // 15 on other kinds.
    double tableFontSize() const;
    void setTableFontSize(double value);
    std::vector<std::string> tableRowColors() const;
    void setTableRowColors(std::vector<std::string> value);

    // MARK: Table edits. Each keeps the table's lists in step as far as it touches them,
    // clamps insert and move targets, ignores indices it cannot use and changes nothing on
    // other kinds.
    // Columns at least "A", rows squared to the columns (at least one), stored widths and
    // heights padded (90, 28) or cut to match; row colours are left alone.
    void tableNormalize();
    void tableInsertRow(int64_t at);
    // Never deletes the last row.
    void tableDeleteRow(int64_t at);
    void tableMoveRow(int64_t from, int64_t to);
    // Titled by its position ("A", "B", …), whatever the other titles are.
    void tableInsertColumn(int64_t at);
    void tableUpdateColumnTitle(int64_t index, std::string value);
    // Never deletes the last column.
    void tableDeleteColumn(int64_t at);
    void tableMoveColumn(int64_t from, int64_t to);
    // Never grows the table; a valid update stores every row squared to the columns.
    void tableUpdateCell(int64_t row, int64_t column, std::string value);
    void tableApply(const TableEditOperation& operation);

    // MARK: Every kind.
    // The summary of whichever content the payload holds.
    std::optional<std::string> summary() const;
    void setSummary(std::optional<std::string> value);
    CardKind payloadKind() const { return payload.kind(); }
    const CardPayload& rawPayload() const { return payload; }

    // MARK: Kind predicates (on `kind`) and group predicates.
    bool isChat() const { return kind == CardKind::chat; }
    bool isImageCard() const { return kind == CardKind::image; }
    bool isRichText() const { return kind == CardKind::richText; }
    // Folders and groups alike.
    bool isFolder() const { return kind == CardKind::folder; }
    bool isGroupNode() const;
    bool isFolderNode() const;
    bool isSlideGroupNode() const;
    bool isSliderGroupNode() const;
    // A group laid out horizontally, vertically or in a grid.
    bool isAutoLayoutGroupNode() const;
    bool isFreeformGroupNode() const;

    // U+2193 before the title of a dropbox group.
    std::optional<std::string> groupChromePrefixSymbol() const;
    // The title, or "Group" when it is empty.
    std::string groupChromeTitle() const;

    // A dedicated agent's name, else the first ten words of the agent's last reply with
    // markdown markers removed, else "New chat".
    std::string chatDisplayTitle() const;
    // The host of a link card's URL without "www.", a local file's name, or the link as
    // written; "" for other kinds.
    std::string displayDomain() const;
    bool hasMultipleImages() const;
    // A link card's image at `currentImageIndex`; none when the index is out of range.
    std::optional<std::string> currentImageURL() const;

    // Change signatures, compared within one run only (the hash is seeded per process).
    // The HTML one follows the markup, style sheet, script and remote-asset switch; 0 for
    // other kinds.
    int64_t htmlRuntimeSourceSignature() const;
    int64_t contentSignature() const;

    // The public function whose action has `semanticKey` (matched exactly).
    std::optional<HTMLCardPublicFunction> htmlPublicFunction(std::string_view matchingSemanticKey) const;

    // The built-in actions of the payload's kind.
    const std::vector<CardAction>& baseActions() const;

    auto members() const { return std::tie(id, kind, title, shadowEnabled, responsibleAgentChatId, payload); }
    bool operator==(const CardData& other) const { return valuesEqual(members(), other.members()); }
    // The kind feeds in as its raw string.
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static CardData fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
