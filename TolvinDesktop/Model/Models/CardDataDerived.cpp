// What CardData derives from its fields: group predicates, group chrome, the chat title,
// the display domain, the current image, change signatures and the actions it offers.
#include "Model/Models/CardData.hpp"

#include "Model/Models/CardAction.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <string_view>

namespace tolvin::desktop {

namespace {

// Used when a chat has no assistant message, and when a reply has nothing left once its markup is
// stripped.
constexpr std::string_view newChatTitle = "New chat";
constexpr size_t chatTitleWordLimit = 10;

// After each erase the search resumes at the same offset, so text that closes over the gap is
// examined too: "a****b" without "**" becomes "ab". The marker must not be empty, since an empty
// one is found again at the same place for ever.
std::string removingAll(std::string text, std::string_view marker)
{
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
    return text;
}

// The first code point of a UTF-8 character; U+FFFD for malformed bytes.
char32_t firstCodePoint(std::string_view character)
{
    // Plain char may be signed; without the cast a byte such as 0xE2 could turn negative and fail
    // the comparisons below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(character[i]); };
    if (character.empty())
        return 0xFFFD;
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead;
    // The lead byte tells the length of the sequence. A stray continuation byte (0x80 to 0xBF)
    // gives 0 and is rejected below, as is a sequence cut short.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || character.size() < length)
        return 0xFFFD;
    // The mask drops the length bits of the lead byte, then each further byte adds six bits. For
    // E2 80 A8 the lead leaves 2, which grows to 0x80 and then to 0x2028.
    char32_t codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    return codePoint;
}

bool isLineBreak(char32_t codePoint)
{
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029;
}

// Pieces between white space that is not a line break; a line break stays in its piece.
std::vector<std::string> wordsKeepingLineBreaks(std::string_view text)
{
    std::vector<std::string> words;
    std::string current;
    // Going by grapheme clusters keeps a letter and its combining marks together; a cluster is
    // classed by its first code point alone.
    for (std::string_view character : unicode::graphemeClusters(text)) {
        const char32_t codePoint = firstCodePoint(character);
        if (unicode::isWhitespaceOrNewline(codePoint) && !isLineBreak(codePoint)) {
            // Runs of spaces and leading spaces produce no empty words.
            if (!current.empty())
                words.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // starts.
            current.clear();
            continue;
        }
        current += character;
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

// Inline markers go first so that a prefix wrapped in them is exposed: "**1. Setup**" becomes "1.
// Setup" and then "Setup". A "* " bullet has already lost its asterisk by then, and the space it
// leaves is dropped by the split into words.
std::string titleFromReply(std::string_view reply)
{
    std::string text = unicode::trimmingWhitespace(reply);
    for (std::string_view marker : { "**", "__", "~~", "`", "*", "_" })
        text = removingAll(std::move(text), marker);
    static const Regex heading = Regex::fixed(R"(^#{1,6}\s*)");
    static const Regex bullet = Regex::fixed(R"(^[-*+]\s+)");
    static const Regex numbered = Regex::fixed(R"(^\d+\.\s+)");
    // Each pattern works on the result of the one before, so "# 1. Setup" loses the heading mark
    // and then the number.
    for (const Regex* prefix : { &heading, &bullet, &numbered })
        text = prefix->replacingMatches(text, "");
    const auto words = wordsKeepingLineBreaks(text);
    if (words.empty())
        return std::string(newChatTitle);
    std::string title;
    // Words are joined with single spaces, so runs of spaces shrink to one, while a line break
    // inside a piece survives into the title.
    for (size_t i = 0; i < std::min(words.size(), chatTitleWordLimit); ++i) {
        if (i > 0)
            title += ' ';
        title += words[i];
    }
    return title;
}

// The last component of a slash-separated path, trailing slashes ignored.
std::string lastPathComponent(std::string_view path)
{
    // Stopping at one character keeps the root: "///" shrinks to "/", while "/docs/notes//"
    // shrinks to "/docs/notes" and yields "notes".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return "/";
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

bool CardData::isGroupNode() const
{
    return isFolder() && folderNodeRole() == FolderNodeRole::group;
}

bool CardData::isFolderNode() const
{
    return isFolder() && folderNodeRole() == FolderNodeRole::folder;
}

bool CardData::isSlideGroupNode() const
{
    return isGroupNode() && groupKind() == GroupKind::slide;
}

bool CardData::isSliderGroupNode() const
{
    return isGroupNode() && groupDisplayMode() == GroupDisplayMode::slider;
}

// Every layout but freeform counts, so a new FolderLayout value would land here. A group satisfies
// either this or isFreeformGroupNode, and other cards satisfy neither.
bool CardData::isAutoLayoutGroupNode() const
{
    return isGroupNode() && folderLayout() != FolderLayout::freeform;
}

bool CardData::isFreeformGroupNode() const
{
    return isGroupNode() && folderLayout() == FolderLayout::freeform;
}

std::optional<std::string> CardData::groupChromePrefixSymbol() const
{
    if (isGroupNode() && isDropbox())
        return "\u2193";
    return std::nullopt;
}

std::string CardData::groupChromeTitle() const
{
    return title.empty() ? "Group" : title;
}

// The first source that applies wins: the dedicated agent's display name, its handle, the latest
// assistant message, then the default title.
std::string CardData::chatDisplayTitle() const
{
    if (const auto agent = chatDedicatedAgent()) {
        if (agent->displayName) {
            // A display name made only of white space counts as missing, and the handle takes
            // over.
            std::string name = unicode::trimmingWhitespace(*agent->displayName);
            if (!name.empty())
                return name;
        }
        return agent->handle;
    }
    const auto conversation = chat();
    if (!conversation)
        return std::string(newChatTitle);
    // Walks back from the end of the list and stops at the first assistant message met. If that
    // reply yields no words the default title is used; older replies are not tried.
    for (auto message = conversation->messages.rbegin(); message != conversation->messages.rend(); ++message) {
        if (message->role == node::ChatMessage::Role::assistant)
            return titleFromReply(message->text);
    }
    return std::string(newChatTitle);
}

std::string CardData::displayDomain() const
{
    const std::string text = link();
    const auto url = text.empty() ? std::nullopt : Url::parse(text);
    if (!url) {
        // A local card may hold a plain path instead of a URL, in which case its last component is
        // shown; if that is blank, the text is returned as it stands.
        if (linkSource() == LinkCardSource::local) {
            std::string name = unicode::trimmingWhitespace(lastPathComponent(text));
            if (!name.empty())
                return name;
        }
        return text;
    }
    if (url->isFileURL()) {
        // The percent-encoded path stands in when path() gives no value.
        std::string name = unicode::trimmingWhitespace(lastPathComponent(url->path().value_or(url->percentEncodedPath())));
        return name.empty() ? "Local file" : name;
    }
    if (auto host = url->host(); host && !host->empty()) {
        for (size_t at = host->find("www."); at != std::string::npos; at = host->find("www.", at))
            host->erase(at, 4);
        return *host;
    }
    return text;
}

bool CardData::hasMultipleImages() const
{
    return images().size() > 1;
}

std::optional<std::string> CardData::currentImageURL() const
{
    const auto* content = payload.as<LinkCardContent>();
    // The stored index can be out of step with the list, so both ends are checked: with two
    // images, -1 and 2 give no image.
    if (!content || content->currentImageIndex < 0 || uint64_t(content->currentImageIndex) >= content->images.size())
        return std::nullopt;
    return content->images[size_t(content->currentImageIndex)];
}

// Covers the markup, styles, script and the remote-asset flag only, so a change of title leaves it
// as it was. Cards without HTML content give 0.
int64_t CardData::htmlRuntimeSourceSignature() const
{
    const auto* html = payload.as<HTMLCardContent>();
    if (!html)
        return 0;
    Hasher hasher;
    hasher.combine(html->html);
    hasher.combine(html->css);
    hasher.combine(html->js);
    hasher.combine(uint8_t(html->allowRemoteAssets));
    return static_cast<int64_t>(hasher.finalize());
}

// Hashes the card as a whole, so the fields that count are decided by CardData's own hashing
// support.
int64_t CardData::contentSignature() const
{
    Hasher hasher;
    hasher.combine(*this);
    return static_cast<int64_t>(hasher.finalize());
}

std::optional<HTMLCardPublicFunction> CardData::htmlPublicFunction(std::string_view matchingSemanticKey) const
{
    for (const auto& function : htmlPublicFunctions()) {
        // Only the function's ID is normalised here, so the key passed in must already be in
        // normalised form. If two IDs normalise alike, the first in the list wins.
        if ("html-public:" + CardAction::normalizedHTMLFunctionID(function.id) == matchingSemanticKey)
            return function;
    }
    return std::nullopt;
}

const std::vector<CardAction>& CardData::baseActions() const
{
    // Each payload type must supply a static baseActions(), or this does not compile. The result
    // is passed on by reference, so the list behind it has to outlive the call.
    return std::visit([](const auto& record) -> const std::vector<CardAction>& { return std::decay_t<decltype(record)>::baseActions(); },
        payload.storage());
}

} // namespace tolvin::desktop
