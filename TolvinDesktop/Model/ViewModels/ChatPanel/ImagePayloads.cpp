/*
 * Decides which clipboard or drop formats to read and turns the data read into image addresses or
 * byte payloads. The plan comes first and needs only the offered type names; the other functions
 * work on the data once it has arrived. Files and pasted addresses must both pass the chat model's
 * test for draft image sources. Type names are normalised before they are compared, and no state
 * is kept between calls.
 */
#include "Model/ViewModels/ChatPanel/ImagePayloads.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace tolvin::desktop {

namespace {

// The order is the preference: the plan takes the first of these types that is offered, whatever
// order the source lists them in.
constexpr std::array<ImageRepresentation, 6> imageRepresentations { {
    { ClipboardTypes::png, "png" },
    { ClipboardTypes::jpeg, "jpg" },
    { ClipboardTypes::heic, "heic" },
    { ClipboardTypes::heif, "heif" },
    { ClipboardTypes::tiff, "tiff" },
    { ClipboardTypes::webp, "webp" },
} };

// The MIME type without parameters, lower-cased.
std::string bareMimeType(std::string_view mimeType)
{
    // Without a semicolon `find` gives npos, and `substr` then keeps the whole string. "image/PNG;
    // q=1" becomes "image/png".
    const auto semicolon = mimeType.find(';');
    return unicode::lowercased(unicode::trimmingWhitespace(mimeType.substr(0, semicolon)));
}

// Only the offered types are normalised, so `mimeType` must already be lower-case and without
// parameters.
bool offers(std::span<const std::string> offered, std::string_view mimeType)
{
    return std::ranges::any_of(offered, [&](const std::string& type) { return bareMimeType(type) == mimeType; });
}

std::vector<std::string> splitAtWhitespace(std::string_view text)
{
    std::vector<std::string> pieces;
    std::string current;
    size_t offset = 0;
    while (offset < text.size()) {
        const auto point = unicode::codePointAt(text, offset);
        // At least one byte is consumed each time, so the loop ends even if a code point comes
        // back without bytes.
        const size_t length = std::max<size_t>(point.bytes.size(), 1);
        if (unicode::isWhitespaceOrNewline(point.value)) {
            // Runs of white space give no empty pieces, and the exchange leaves `current` empty
            // for the next one.
            if (!current.empty())
                pieces.push_back(std::exchange(current, {}));
        } else
            current.append(text.substr(offset, length));
        offset += length;
    }
    if (!current.empty())
        pieces.push_back(std::move(current));
    return pieces;
}

std::vector<std::string> firstOfEach(std::vector<std::string> addresses)
{
    std::set<std::string> seen;
    // `insert` reports false for an address that is already in the set, so later repeats are
    // erased and the order of the rest stays.
    std::erase_if(addresses, [&](const std::string& address) { return !seen.insert(address).second; });
    return addresses;
}

} // namespace

std::span<const ImageRepresentation> ImagePayloads::representations()
{
    return imageRepresentations;
}

ImagePayloads::ReadPlan ImagePayloads::planRead(std::span<const std::string> offeredMimeTypes, bool offersDecodedImage)
{
    ReadPlan plan;
    plan.readsFileList = offers(offeredMimeTypes, ClipboardTypes::uriList);
    plan.readsText = offers(offeredMimeTypes, ClipboardTypes::plainText);
    for (const auto& representation : imageRepresentations) {
        if (offers(offeredMimeTypes, representation.mimeType)) {
            plan.representation = representation;
            break;
        }
    }
    // Catches image types outside the table: an offer of only "image/gif" plans a decoded read
    // even when `offersDecodedImage` is false.
    const bool offersOtherImage = std::ranges::any_of(offeredMimeTypes, [](const std::string& type) { return bareMimeType(type).starts_with("image/"); });
    plan.readsDecodedImage = !plan.representation && (offersDecodedImage || offersOtherImage);
    return plan;
}

std::vector<std::string> ImagePayloads::imageFileURLs(std::string_view uriList, bool deduplicated)
{
    std::vector<std::string> urls;
    for (auto& line : splitAtWhitespace(uriList)) {
        // Comment lines of a URI list start with "#".
        if (line.starts_with('#') || !unicode::lowercased(line).starts_with("file:"))
            continue;
        if (ChatViewModel::canUseAsDraftImageSourceURL(line))
            urls.push_back(std::move(line));
    }
    return deduplicated ? firstOfEach(std::move(urls)) : urls;
}

std::optional<std::vector<std::string>> ImagePayloads::imageAddressesInText(std::string_view text)
{
    std::vector<std::string> addresses;
    for (auto piece : splitAtWhitespace(text)) {
        // A view into `piece`, valid only for this round, which is why the accepted address is
        // copied into the list.
        std::string_view address = piece;
        while (address.starts_with('<') || address.starts_with('>'))
            address.remove_prefix(1);
        while (address.ends_with('<') || address.ends_with('>'))
            address.remove_suffix(1);
        // One unacceptable piece rejects the whole text, so a sentence that contains an image
        // address is not taken for images. A piece such as "<>" is empty after trimming and
        // rejects it as well.
        if (address.empty() || !ChatViewModel::canUseAsDraftImageSourceURL(address))
            return std::nullopt;
        addresses.emplace_back(address);
    }
    if (addresses.empty())
        return std::nullopt;
    return firstOfEach(std::move(addresses));
}

std::optional<ImagePayload> ImagePayloads::bytesPayload(std::string data, std::string_view pathExtension)
{
    if (data.empty())
        return std::nullopt;
    return ImagePayload { .data = std::move(data), .pathExtension = std::string(pathExtension), .baseName = std::string(droppedImageBaseName) };
}

std::string ImagePayloads::pathExtensionForMimeType(std::string_view mimeType)
{
    // "image/jpeg" gives "jpg" with or without parameters, and a type outside the table, such as
    // "image/gif", gives "png".
    const auto bare = bareMimeType(mimeType);
    for (const auto& representation : imageRepresentations)
        if (representation.mimeType == bare)
            return std::string(representation.pathExtension);
    return "png";
}

} // namespace tolvin::desktop
