// The typed field accessors of CardData: a read gives the content record's field or the
// fallback of another kind; a write changes the field only on a card of the right kind.
#include "Model/Models/CardData.hpp"

#include "Platform/ValueEquality.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tolvin::desktop {

namespace {

template<typename Record, typename Field>
Field field(const CardPayload& payload, Field Record::*member, Field fallback)
{
    if (const Record* record = payload.as<Record>())
        return record->*member;
    return fallback;
}

template<typename Record, typename Field>
void store(CardData& card, Field Record::*member, Field value)
{
    card.updatePayload([&](CardPayload& payload) {
        if (Record* record = payload.as<Record>())
            record->*member = std::move(value);
    });
}

template<typename Record, typename Mutation>
void change(CardData& card, Mutation&& mutation)
{
    card.updatePayload([&](CardPayload& payload) {
        if (Record* record = payload.as<Record>())
            mutation(*record);
    });
}

double limitedFontScale(double value)
{
    if (!(value >= 0.5))
        return 0.5;
    return std::min(value, 3.0);
}

bool isNeutral(double amount)
{
    return std::abs(amount) < 0.001;
}

} // namespace

// MARK: - Link cards

std::string CardData::link() const { return field(payload, &LinkCardContent::url, std::string()); }
void CardData::setLink(std::string value) { store(*this, &LinkCardContent::url, std::move(value)); }
LinkCardSource CardData::linkSource() const { return field(payload, &LinkCardContent::source, LinkCardSource::remote); }
void CardData::setLinkSource(LinkCardSource value) { store(*this, &LinkCardContent::source, value); }
std::vector<std::string> CardData::images() const { return field(payload, &LinkCardContent::images, {}); }
void CardData::setImages(std::vector<std::string> value) { store(*this, &LinkCardContent::images, std::move(value)); }

std::optional<double> CardData::heroImageAspectRatio() const
{
    const auto ratio = field(payload, &LinkCardContent::heroImageAspectRatio, {});
    if (ratio && *ratio > 0)
        return ratio;
    return std::nullopt;
}

int64_t CardData::currentImageIndex() const { return field(payload, &LinkCardContent::currentImageIndex, int64_t(0)); }
void CardData::setCurrentImageIndex(int64_t value) { store(*this, &LinkCardContent::currentImageIndex, value); }
std::string CardData::note() const { return field(payload, &LinkCardContent::note, std::string()); }
void CardData::setNote(std::string value) { store(*this, &LinkCardContent::note, std::move(value)); }
std::optional<std::string> CardData::sanitizedHTML() const { return field(payload, &LinkCardContent::sanitizedHTML, {}); }
void CardData::setSanitizedHTML(std::optional<std::string> value) { store(*this, &LinkCardContent::sanitizedHTML, std::move(value)); }
std::vector<CardRowItem> CardData::rowItems() const { return field(payload, &LinkCardContent::rowItems, {}); }
void CardData::setRowItems(std::vector<CardRowItem> value) { store(*this, &LinkCardContent::rowItems, std::move(value)); }
std::vector<CardRowItem> CardData::availableFields() const { return field(payload, &LinkCardContent::availableFields, {}); }
void CardData::setAvailableFields(std::vector<CardRowItem> value) { store(*this, &LinkCardContent::availableFields, std::move(value)); }
std::vector<std::string> CardData::availableImages() const { return field(payload, &LinkCardContent::availableImages, {}); }
void CardData::setAvailableImages(std::vector<std::string> value) { store(*this, &LinkCardContent::availableImages, std::move(value)); }
std::vector<CardRowItem> CardData::hiddenRowItems() const { return field(payload, &LinkCardContent::hiddenRowItems, {}); }
void CardData::setHiddenRowItems(std::vector<CardRowItem> value) { store(*this, &LinkCardContent::hiddenRowItems, std::move(value)); }
bool CardData::isLoading() const { return field(payload, &LinkCardContent::isLoading, false); }
void CardData::setIsLoading(bool value) { store(*this, &LinkCardContent::isLoading, value); }
bool CardData::showsExpandedImages() const { return field(payload, &LinkCardContent::showsExpandedImages, false); }
void CardData::setShowsExpandedImages(bool value) { store(*this, &LinkCardContent::showsExpandedImages, value); }
bool CardData::isImageHidden() const { return field(payload, &LinkCardContent::isImageHidden, false); }
void CardData::setIsImageHidden(bool value) { store(*this, &LinkCardContent::isImageHidden, value); }
bool CardData::isTitleHidden() const { return field(payload, &LinkCardContent::isTitleHidden, false); }
void CardData::setIsTitleHidden(bool value) { store(*this, &LinkCardContent::isTitleHidden, value); }
bool CardData::isNoteHidden() const { return field(payload, &LinkCardContent::isNoteHidden, false); }
void CardData::setIsNoteHidden(bool value) { store(*this, &LinkCardContent::isNoteHidden, value); }
bool CardData::isLinkHidden() const { return field(payload, &LinkCardContent::isLinkHidden, false); }
void CardData::setIsLinkHidden(bool value) { store(*this, &LinkCardContent::isLinkHidden, value); }
bool CardData::isTemplate() const { return field(payload, &LinkCardContent::isTemplate, false); }
void CardData::setIsTemplate(bool value) { store(*this, &LinkCardContent::isTemplate, value); }
bool CardData::linkUsesManualSize() const { return field(payload, &LinkCardContent::usesManualSize, false); }
void CardData::setLinkUsesManualSize(bool value) { store(*this, &LinkCardContent::usesManualSize, value); }

// MARK: - Image cards

std::optional<std::string> CardData::imageURL() const
{
    if (const auto* image = payload.as<ImageCardContent>())
        return image->url;
    return std::nullopt;
}

void CardData::setImageURL(std::optional<std::string> value)
{
    if (value)
        store(*this, &ImageCardContent::url, std::move(*value));
}

int64_t CardData::imageRotation() const { return field(payload, &ImageCardContent::rotation, int64_t(0)); }

void CardData::setImageRotation(int64_t value)
{
    int64_t degrees = value % 360;
    if (degrees < 0)
        degrees += 360;
    store(*this, &ImageCardContent::rotation, degrees);
}

bool CardData::imageFlipHorizontal() const { return field(payload, &ImageCardContent::flipHorizontal, false); }
void CardData::setImageFlipHorizontal(bool value) { store(*this, &ImageCardContent::flipHorizontal, value); }
bool CardData::imageFlipVertical() const { return field(payload, &ImageCardContent::flipVertical, false); }
void CardData::setImageFlipVertical(bool value) { store(*this, &ImageCardContent::flipVertical, value); }
std::vector<ImageDrawingStroke> CardData::imageDrawings() const { return field(payload, &ImageCardContent::drawings, {}); }
void CardData::setImageDrawings(std::vector<ImageDrawingStroke> value) { store(*this, &ImageCardContent::drawings, std::move(value)); }

std::optional<Rect> CardData::imageCropRect() const
{
    const auto crop = field(payload, &ImageCardContent::cropRect, {});
    if (!crop)
        return std::nullopt;
    return crop->normalizedRect();
}

void CardData::setImageCropRect(std::optional<Rect> value)
{
    store(*this, &ImageCardContent::cropRect, value ? ImageCardContent::CropRect::normalized(*value) : std::nullopt);
}

ImageCardContent::Adjustments CardData::imageAdjustments() const
{
    return field(payload, &ImageCardContent::adjustments, {}).value_or(ImageCardContent::Adjustments {});
}

void CardData::setImageAdjustments(const ImageCardContent::Adjustments& value)
{
    const bool neutral = isNeutral(value.contrast) && isNeutral(value.saturation) && isNeutral(value.exposure) && isNeutral(value.blur);
    store(*this, &ImageCardContent::adjustments, neutral ? std::nullopt : std::optional(value));
}

// MARK: - Video cards

std::optional<std::string> CardData::videoURL() const
{
    if (const auto* video = payload.as<VideoCardContent>())
        return video->url;
    return std::nullopt;
}

std::optional<std::string> CardData::videoThumbnailURL() const { return field(payload, &VideoCardContent::thumbnailURL, {}); }

std::optional<VideoCardContent::VideoSourceType> CardData::videoSourceType() const
{
    if (const auto* video = payload.as<VideoCardContent>())
        return video->sourceType;
    return std::nullopt;
}

std::optional<std::string> CardData::videoEmbedHTML() const { return field(payload, &VideoCardContent::embedHTML, {}); }

// MARK: - Chat cards

std::optional<node::ChatContent> CardData::chat() const
{
    if (const auto* chatCard = payload.as<ChatCardContent>())
        return chatCard->chat;
    return field(payload, &LinkCardContent::chat, {});
}

void CardData::setChat(std::optional<node::ChatContent> value)
{
    if (value)
        store(*this, &ChatCardContent::chat, *value);
    store(*this, &LinkCardContent::chat, std::move(value));
}

Date CardData::chatUpdatedAt() const
{
    if (const auto* chatCard = payload.as<ChatCardContent>())
        return chatCard->updatedAt;
    return std::chrono::system_clock::now();
}

void CardData::setChatUpdatedAt(Date value) { store(*this, &ChatCardContent::updatedAt, value); }
std::string CardData::chatDraftText() const { return field(payload, &ChatCardContent::draftText, std::string()); }
void CardData::setChatDraftText(std::string value) { store(*this, &ChatCardContent::draftText, std::move(value)); }
std::vector<std::string> CardData::chatDraftImagePaths() const { return field(payload, &ChatCardContent::draftImagePaths, {}); }
void CardData::setChatDraftImagePaths(std::vector<std::string> value) { store(*this, &ChatCardContent::draftImagePaths, std::move(value)); }
bool CardData::isInvisibleChat() const { return field(payload, &ChatCardContent::isInvisible, false); }
void CardData::setIsInvisibleChat(bool value) { store(*this, &ChatCardContent::isInvisible, value); }
std::optional<std::string> CardData::chatAgentGuideMarkdown() const { return field(payload, &ChatCardContent::agentGuideMarkdown, {}); }
std::optional<DedicatedAgentMetadata> CardData::chatDedicatedAgent() const { return field(payload, &ChatCardContent::dedicatedAgent, {}); }
void CardData::setChatDedicatedAgent(std::optional<DedicatedAgentMetadata> value) { store(*this, &ChatCardContent::dedicatedAgent, std::move(value)); }
bool CardData::isDedicatedAgentChat() const { return chatDedicatedAgent().has_value(); }

std::optional<std::string> CardData::dedicatedAgentInputModeRawValue() const
{
    const auto agent = chatDedicatedAgent();
    return agent ? std::optional(agent->inputModeRawValue) : std::nullopt;
}

std::optional<std::string> CardData::dedicatedAgentAccentID() const
{
    const auto agent = chatDedicatedAgent();
    return agent ? std::optional(agent->accentID) : std::nullopt;
}

// MARK: - Rich-text cards

std::string CardData::richText() const
{
    if (const auto* text = payload.as<RichTextCardContent>())
        return text->markdown;
    return field(payload, &LinkCardContent::richText, std::string());
}

void CardData::setRichText(std::string value)
{
    change<RichTextCardContent>(*this, [&](RichTextCardContent& text) {
        if (!valuesEqual(text.markdown, value)) {
            text.rtfData.reset();
            text.sourceURL.reset();
        }
        text.markdown = value;
    });
    store(*this, &LinkCardContent::richText, std::move(value));
}

std::optional<std::vector<uint8_t>> CardData::richTextRTFData() const { return field(payload, &RichTextCardContent::rtfData, {}); }
void CardData::setRichTextRTFData(std::optional<std::vector<uint8_t>> value) { store(*this, &RichTextCardContent::rtfData, std::move(value)); }
std::optional<std::string> CardData::richTextSourceURL() const { return field(payload, &RichTextCardContent::sourceURL, {}); }
void CardData::setRichTextSourceURL(std::optional<std::string> value) { store(*this, &RichTextCardContent::sourceURL, std::move(value)); }
std::optional<CodableColor> CardData::richTextBackgroundColor() const { return field(payload, &RichTextCardContent::backgroundColor, {}); }
void CardData::setRichTextBackgroundColor(std::optional<CodableColor> value) { store(*this, &RichTextCardContent::backgroundColor, value); }
std::optional<CodableColor> CardData::richTextTextColor() const { return field(payload, &RichTextCardContent::textColor, {}); }

double CardData::richTextFontScale() const
{
    if (const auto* text = payload.as<RichTextCardContent>())
        return limitedFontScale(text->fontScale);
    return 1.0;
}

void CardData::setRichTextFontScale(double value) { store(*this, &RichTextCardContent::fontScale, limitedFontScale(value)); }
std::optional<std::string> CardData::richTextFontName() const { return field(payload, &RichTextCardContent::fontName, {}); }
void CardData::setRichTextFontName(std::optional<std::string> value) { store(*this, &RichTextCardContent::fontName, std::move(value)); }

// MARK: - HTML cards

std::string CardData::htmlDocument() const { return field(payload, &HTMLCardContent::html, std::string()); }
void CardData::setHtmlDocument(std::string value) { store(*this, &HTMLCardContent::html, std::move(value)); }
std::string CardData::htmlCSS() const { return field(payload, &HTMLCardContent::css, std::string()); }
void CardData::setHtmlCSS(std::string value) { store(*this, &HTMLCardContent::css, std::move(value)); }
std::string CardData::htmlJS() const { return field(payload, &HTMLCardContent::js, std::string()); }
void CardData::setHtmlJS(std::string value) { store(*this, &HTMLCardContent::js, std::move(value)); }
bool CardData::htmlAllowRemoteAssets() const { return field(payload, &HTMLCardContent::allowRemoteAssets, true); }
void CardData::setHtmlAllowRemoteAssets(bool value) { store(*this, &HTMLCardContent::allowRemoteAssets, value); }
std::optional<std::string> CardData::htmlPersistedStateJSON() const { return field(payload, &HTMLCardContent::persistedState, {}); }
void CardData::setHtmlPersistedStateJSON(std::optional<std::string> value) { store(*this, &HTMLCardContent::persistedState, std::move(value)); }
std::vector<HTMLCardPublicFunction> CardData::htmlPublicFunctions() const { return field(payload, &HTMLCardContent::publicFunctions, {}); }
void CardData::setHtmlPublicFunctions(std::vector<HTMLCardPublicFunction> value) { store(*this, &HTMLCardContent::publicFunctions, std::move(value)); }

// MARK: - Browser cards

std::string CardData::browserURL() const { return field(payload, &BrowserCardContent::currentURL, std::string()); }
void CardData::setBrowserURL(std::string value) { store(*this, &BrowserCardContent::currentURL, std::move(value)); }
void CardData::setBrowserPageTitle(std::optional<std::string> value) { store(*this, &BrowserCardContent::pageTitle, std::move(value)); }
void CardData::setBrowserLastError(std::optional<std::string> value) { store(*this, &BrowserCardContent::lastError, std::move(value)); }

// MARK: - Folder and group cards

FolderNodeRole CardData::folderNodeRole() const { return field(payload, &FolderCardContent::nodeRole, FolderNodeRole::folder); }
void CardData::setFolderNodeRole(FolderNodeRole value) { store(*this, &FolderCardContent::nodeRole, value); }
FolderLayout CardData::folderLayout() const { return field(payload, &FolderCardContent::layout, FolderLayout::freeform); }
void CardData::setFolderLayout(FolderLayout value) { store(*this, &FolderCardContent::layout, value); }
FolderAppearance CardData::folderAppearance() const { return field(payload, &FolderCardContent::appearance, FolderAppearance::transparent); }
void CardData::setFolderAppearance(FolderAppearance value) { store(*this, &FolderCardContent::appearance, value); }
RawCardColor CardData::folderColor() const { return field(payload, &FolderCardContent::color, FolderColorPreset::blue().color); }
void CardData::setFolderColor(RawCardColor value) { store(*this, &FolderCardContent::color, std::move(value)); }
RawCardColor CardData::groupColor() const { return field(payload, &FolderCardContent::groupColor, GroupColorPreset::gray().color); }
void CardData::setGroupColor(RawCardColor value) { store(*this, &FolderCardContent::groupColor, std::move(value)); }
std::optional<int64_t> CardData::gridColumnCount() const { return field(payload, &FolderCardContent::gridColumnCount, {}); }
void CardData::setGridColumnCount(std::optional<int64_t> value) { store(*this, &FolderCardContent::gridColumnCount, value); }
std::vector<Uuid> CardData::orderedChildIDs() const { return field(payload, &FolderCardContent::orderedChildIDs, {}); }
void CardData::setOrderedChildIDs(std::vector<Uuid> value) { store(*this, &FolderCardContent::orderedChildIDs, std::move(value)); }
std::vector<GroupStack> CardData::groupStacks() const { return field(payload, &FolderCardContent::groupStacks, {}); }
void CardData::setGroupStacks(std::vector<GroupStack> value) { store(*this, &FolderCardContent::groupStacks, std::move(value)); }
GroupKind CardData::groupKind() const { return field(payload, &FolderCardContent::groupKind, GroupKind::regular); }
void CardData::setGroupKind(GroupKind value) { store(*this, &FolderCardContent::groupKind, value); }
GroupDisplayMode CardData::groupDisplayMode() const { return field(payload, &FolderCardContent::groupDisplayMode, GroupDisplayMode::allCards); }
void CardData::setGroupDisplayMode(GroupDisplayMode value) { store(*this, &FolderCardContent::groupDisplayMode, value); }
bool CardData::isDropbox() const { return field(payload, &FolderCardContent::isDropbox, false); }
void CardData::setIsDropbox(bool value) { store(*this, &FolderCardContent::isDropbox, value); }
std::optional<Uuid> CardData::activeChildID() const { return field(payload, &FolderCardContent::activeChildID, {}); }
void CardData::setActiveChildID(std::optional<Uuid> value) { store(*this, &FolderCardContent::activeChildID, value); }
SlideLayoutMode CardData::slideLayoutMode() const { return field(payload, &FolderCardContent::slideLayoutMode, SlideLayoutMode::adaptive); }
void CardData::setSlideLayoutMode(SlideLayoutMode value) { store(*this, &FolderCardContent::slideLayoutMode, value); }
std::optional<std::string> CardData::slideTemplateId() const { return field(payload, &FolderCardContent::slideTemplateId, {}); }
void CardData::setSlideTemplateId(std::optional<std::string> value) { store(*this, &FolderCardContent::slideTemplateId, std::move(value)); }
std::optional<std::string> CardData::slideThemeId() const { return field(payload, &FolderCardContent::slideThemeId, {}); }
void CardData::setSlideThemeId(std::optional<std::string> value) { store(*this, &FolderCardContent::slideThemeId, std::move(value)); }
int64_t CardData::slideVersion() const { return field(payload, &FolderCardContent::slideVersion, int64_t(0)); }
void CardData::setSlideVersion(int64_t value) { store(*this, &FolderCardContent::slideVersion, std::max<int64_t>(value, 0)); }
void CardData::setSlideUpdatedAt(std::optional<Date> value) { store(*this, &FolderCardContent::slideUpdatedAt, value); }
std::map<std::string, Uuid> CardData::slideSlotBindings() const { return field(payload, &FolderCardContent::slideSlotBindings, {}); }
void CardData::setSlideSlotBindings(std::map<std::string, Uuid> value) { store(*this, &FolderCardContent::slideSlotBindings, std::move(value)); }

// MARK: - Table cards

std::vector<std::string> CardData::tableColumns() const { return field(payload, &TableCardContent::columns, {}); }
void CardData::setTableColumns(std::vector<std::string> value) { store(*this, &TableCardContent::columns, std::move(value)); }
std::vector<std::vector<std::string>> CardData::tableRows() const { return field(payload, &TableCardContent::rows, {}); }
void CardData::setTableRows(std::vector<std::vector<std::string>> value) { store(*this, &TableCardContent::rows, std::move(value)); }
bool CardData::tableShowsRowHeaders() const { return field(payload, &TableCardContent::showsRowHeaders, false); }
void CardData::setTableShowsRowHeaders(bool value) { store(*this, &TableCardContent::showsRowHeaders, value); }
bool CardData::tableUsesManualSize() const { return field(payload, &TableCardContent::usesManualSize, false); }
void CardData::setTableUsesManualSize(bool value) { store(*this, &TableCardContent::usesManualSize, value); }
std::vector<double> CardData::tableColumnWidths() const { return field(payload, &TableCardContent::columnWidths, {}); }
void CardData::setTableColumnWidths(std::vector<double> value) { store(*this, &TableCardContent::columnWidths, std::move(value)); }
std::vector<double> CardData::tableRowHeights() const { return field(payload, &TableCardContent::rowHeights, {}); }
void CardData::setTableRowHeights(std::vector<double> value) { store(*this, &TableCardContent::rowHeights, std::move(value)); }
double CardData::tableFontSize() const { return field(payload, &TableCardContent::fontSize, 15.0); }
void CardData::setTableFontSize(double value) { store(*this, &TableCardContent::fontSize, value); }
std::vector<std::string> CardData::tableRowColors() const { return field(payload, &TableCardContent::rowColors, {}); }
void CardData::setTableRowColors(std::vector<std::string> value) { store(*this, &TableCardContent::rowColors, std::move(value)); }

// MARK: - Every kind

std::optional<std::string> CardData::summary() const
{
    return std::visit([](const auto& record) { return record.summary; }, payload.storage());
}

void CardData::setSummary(std::optional<std::string> value)
{
    updatePayload([&](CardPayload& content) { std::visit([&](auto& record) { record.summary = std::move(value); }, content.storage()); });
}

} // namespace tolvin::desktop
