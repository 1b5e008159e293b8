// Image and video cards: a fixed starting size, then the media's own aspect once the
// probe has read it. A correction acts only while the card is there at its starting size.
#include "Model/Models/VideoCardContent.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/AsciiCase.hpp"

#include <cmath>
#include <filesystem>

namespace tolvin::desktop {

namespace {

// Creates image and video cards at an assumed size and corrects it once the measured size arrives.
// The add methods commit the card before they ask mediaSizeProbe, because the answer finds the
// card by id and compares it with the starting size sent along. The callbacks hold the view model
// weakly, so an answer that outlives it does nothing. Both corrections depend on
// keepsStartingSize, which allows half a unit of difference per side and so treats a resized card
// as settled.
bool keepsStartingSize(const CanvasCard& card, Size initialSize)
{
    return std::abs(card.actualWidth - initialSize.width) <= 0.5 && std::abs(card.actualHeight - initialSize.height) <= 0.5;
}

} // namespace

Uuid CanvasViewModel::addImageCard(const Url& url, Point point, bool placeAtCenter, bool focusOnLoad, std::optional<ImageCardInitialSizing> initialSizing)
{
    const ImageCardInitialSizing sizing = initialSizing.value_or(ImageCardInitialSizing {});
    const Size size = sizing.initialSize;
    const Point origin = creatorPosition(point, size, placeAtCenter);
    CardData::Parameters parameters;
    parameters.imageURL = url.string();
    // The size is set before the commit, so the card enters the board with the measurements the
    // later check compares against.
    CanvasCard placed(CardData::create(CardKind::image, "", std::move(parameters)), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Image" });
    Analytics::capture("card_created", { { "kind", "image" }, { "source", url.isFileURL() ? "local_file" : "url" } });
    // The id comes from the commit, so the requested centre can be noted only now.
    if (placeAtCenter)
        pendingCenterById[id] = point;
    if (focusOnLoad)
        postScrollToPoint({ origin.x + size.width / 2, origin.y + size.height / 2 });
    updateImageCardSizeIfNeeded(id, url, size, sizing.maxDisplayWidth);
    return id;
}

Uuid CanvasViewModel::addVideoCard(const Url& url, Point point, bool placeAtCenter, bool focusOnLoad)
{
    VideoCardContent content;
    content.url = url.string();
    Size size { 480, 300 };
    // Files are sorted out first, so only other addresses are searched for a shortcode.
    if (url.isFileURL()) {
        content.sourceType = VideoCardContent::VideoSourceType::local;
    } else if (const auto shortcode = VideoCardContent::extractInstagramShortcode(url)) {
        content.sourceType = VideoCardContent::VideoSourceType::instagramEmbed;
        content.embedHTML = VideoCardContent::generateInstagramEmbed(*shortcode);
        // An embed starts upright, and since it is not measured below it keeps this size.
        size = { 360, 640 };
    } else {
        content.sourceType = VideoCardContent::VideoSourceType::remoteFile;
    }
    // Copied out because content is moved into the payload below, while the type is still needed
    // after that.
    const auto sourceType = content.sourceType;
    const Point origin = creatorPosition(point, size, placeAtCenter);
    CanvasCard placed(CardData(Uuid::random(), "", true, std::nullopt, CardPayload(std::move(content))), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    const Uuid id = commitCreatedCard(std::move(placed), { "Add Video" });
    Analytics::capture("card_created", { { "kind", "video" }, { "source_type", std::string(rawValue(sourceType)) } });
    if (placeAtCenter)
        pendingCenterById[id] = point;
    if (focusOnLoad)
        postScrollToPoint({ origin.x + size.width / 2, origin.y + size.height / 2 });
    // Only a video file has a size to read. The 640 is the widest the card may become.
    if (sourceType != VideoCardContent::VideoSourceType::instagramEmbed)
        updateVideoCardSizeFromAsset(id, url, 640, size);
    return id;
}

void CanvasViewModel::updateImageCardSizeIfNeeded(const Uuid& cardId, const Url& imageURL, Size initialSize, double maxDisplayWidth)
{
    if (!mediaSizeProbe)
        return;
    std::weak_ptr<CanvasViewModel*> alive = m_self;
    mediaSizeProbe->imageSize(imageURL, [alive, cardId, initialSize, maxDisplayWidth](std::optional<Size> size) {
        // Two things can be gone: the shared holder, or the view model it points to. A missing
        // size means the probe read nothing, and the card stays as it is.
        const auto self = alive.lock();
        if (size && self && *self)
            (*self)->applyInitialImageCardSize(cardId, *size, initialSize, maxDisplayWidth);
    });
}

void CanvasViewModel::applyInitialImageCardSize(const Uuid& cardId, Size imageSize, Size initialSize, double maxDisplayWidth)
{
    const CanvasCard* found = card(cardId);
    // Written as "not greater than zero" so that NaN is turned away too; a plain test for zero or
    // less would let it through.
    if (!found || found->card.kind != CardKind::image || !(imageSize.width > 0) || !(imageSize.height > 0))
        return;
    if (!keepsStartingSize(*found, initialSize))
        return;
    const double aspect = imageSize.width / imageSize.height;
    // Width is held between 120 and the display limit, and a limit under 120 counts as 120. A 2000
    // by 1000 picture with a limit of 540 becomes 540 by 270.
    double width = std::min(std::max(imageSize.width, 120.0), std::max(maxDisplayWidth, 120.0));
    double height = aspect > 0 ? width / aspect : width;
    // Flat pictures are scaled up to a height of 120 with their aspect kept, which can exceed the
    // display limit. At 1200 by 100 with a limit of 540 the height would be 45, so the card
    // becomes 1440 by 120.
    if (height < 120) {
        width = std::max(aspect * 120, 120.0);
        height = 120;
    }
    height = std::max(height, 120.0);
    // Read before the change, as found is not used once mutateCards has run; the card is looked up
    // again below.
    const std::optional<Uuid> parent = found->parentID;
    // The size the picture asks for is no step of the user's: one change, no undo entry.
    withHistorySuppressed([&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            if (CanvasCard* edited = scope.edit(cardId)) {
                edited->actualWidth = width;
                edited->actualHeight = height;
            }
        });
    });
    if (const CanvasCard* updated = card(cardId))
        postCardHeightChanged(*updated, { updated->actualWidth, updated->actualHeight });
    // The new size can shift the neighbours in a folder, so its layout runs after the card has its
    // final measurements.
    if (parent)
        applyFolderLayoutIfNeeded(parent);
}

void CanvasViewModel::updateVideoCardSizeFromAsset(const Uuid& cardId, const Url& url, double maxWidth, Size initialSize)
{
    if (!mediaSizeProbe)
        return;
    std::weak_ptr<CanvasViewModel*> alive = m_self;
    mediaSizeProbe->videoSize(url, [alive, cardId, maxWidth, initialSize](std::optional<Size> size) {
        const auto self = alive.lock();
        if (size && self && *self)
            (*self)->applyVideoCardSize(cardId, *size, maxWidth, initialSize);
    });
}

// Wide videos shrink to maxWidth and narrower ones keep their own size: with a limit of 640, 1920
// by 1080 becomes 640 by 360, while 320 by 180 stays.
void CanvasViewModel::applyVideoCardSize(const Uuid& cardId, Size naturalSize, double maxWidth, Size initialSize)
{
    const CanvasCard* found = card(cardId);
    if (!found || !(naturalSize.width > 0) || !(naturalSize.height > 0))
        return;
    // A card the user resized meanwhile keeps the user's size.
    if (!keepsStartingSize(*found, initialSize))
        return;
    const double width = std::min(naturalSize.width, maxWidth);
    const double height = width / (naturalSize.width / naturalSize.height);
    // As with pictures, this correction leaves no undo entry.
    withHistorySuppressed([&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            if (CanvasCard* edited = scope.edit(cardId)) {
                edited->actualWidth = width;
                edited->actualHeight = height;
            }
        });
    });
}

} // namespace tolvin::desktop
