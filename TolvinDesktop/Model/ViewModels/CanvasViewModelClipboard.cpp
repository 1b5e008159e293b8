// Copying cards to the clipboard with the project files they show, and pasting them back
// as new cards in this or another project.
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"
#include "Model/ViewModels/ProjectResourceReferences.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using Refs = ProjectResourceReferences;
using EmbeddedResources = std::map<std::string, ClipboardResourceBlob>;

// Embeds one card's files into its map, reading each path once.
class ClipboardEmbedder {
public:
    ClipboardEmbedder(const fs::path& project, size_t limit, EmbeddedResources& resources)
        : m_project(project)
        , m_limit(limit)
        , m_resources(resources)
    {
    }

    // The project file behind a parsed reference (a file inside the project's resources,
    // a resource URL, a relative reference), embedded; its encoded reference, or none.
    std::optional<std::string> projectFile(const std::optional<std::string>& path)
    {
        const auto key = path ? Refs::normalizedRelativeResourcePath(*path) : std::nullopt;
        if (!key || !embed(*key))
            return std::nullopt;
        return Refs::encodedRelativeResourceReference(*key);
    }

    std::optional<std::string> projectFile(const Url& url) { return projectFile(Refs::sourceRelativeResourcePath(url, m_project)); }

    // A file anywhere, embedded under "resources/" and its name (or a made-up name).
    std::optional<std::string> outsideFile(const Url& url, std::string_view namePrefix, std::string_view extension)
    {
        const auto path = url.filePath();
        if (!path)
            return std::nullopt;
        std::optional<std::string> bytes;
        try {
            bytes = SafeFs::readRegularFile(*path, m_limit);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        std::string name = path->filename().string();
        if (name.empty())
            name = std::string(namePrefix) + Uuid::random().uppercaseString().substr(0, 8) + std::string(extension);
        const auto key = Refs::normalizedRelativeResourcePath(std::string(Refs::prefix) + name);
        if (!key)
            return std::nullopt;
        m_resources[*key] = ClipboardResourceBlob { std::move(*bytes) };
        return Refs::encodedRelativeResourceReference(*key);
    }

    std::optional<std::string> read(const std::string& key) const
    {
        try {
            return SafeFs::readBeneath(m_project, key, m_limit);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

private:
    bool embed(const std::string& key)
    {
        if (m_resources.contains(key))
            return true;
        auto bytes = read(key);
        if (!bytes)
            return false;
        m_resources.emplace(key, ClipboardResourceBlob { std::move(*bytes) });
        return true;
    }

    const fs::path& m_project;
    size_t m_limit;
    EmbeddedResources& m_resources;
};

std::optional<Url> parsedReference(std::string_view text) { return Url::parse(unicode::trimmingWhitespace(text)); }

// An image or video address: the project file, else an outside file, else "about:blank"
// for a file that cannot be embedded; any other address stays.
void embedMediaURL(std::string& url, ClipboardEmbedder& embedder, std::string_view prefix, std::string_view extension)
{
    const auto parsed = parsedReference(url);
    if (!parsed)
        return;
    if (auto reference = embedder.projectFile(*parsed)) {
        url = std::move(*reference);
        return;
    }
    if (!parsed->isFileURL())
        return;
    url = embedder.outsideFile(*parsed, prefix, extension).value_or("about:blank");
}

void embedLinkImages(std::vector<std::string>& images, ClipboardEmbedder& embedder)
{
    std::vector<std::string> kept;
    for (auto& image : images) {
        const auto parsed = parsedReference(image);
        if (!parsed) {
            kept.push_back(std::move(image));
            continue;
        }
        if (auto reference = embedder.projectFile(*parsed))
            kept.push_back(std::move(*reference));
        else if (!parsed->isFileURL())
            kept.push_back(std::move(image));
    }
    images = std::move(kept);
}

// Each card's parent within the pasted set, followed upward: cards on a loop of parents
// are taken as having none there.
std::vector<bool> parentsOnLoop(const std::vector<CanvasClipboardCard>& cards, const std::unordered_map<Uuid, size_t>& firstIndex)
{
    std::vector<bool> onLoop(cards.size(), false);
    for (size_t start = 0; start < cards.size(); ++start) {
        std::unordered_set<size_t> seen { start };
        std::optional<Uuid> parent = cards[start].parentID;
        while (parent) {
            const auto found = firstIndex.find(*parent);
            if (found == firstIndex.end())
                break;
            if (!seen.insert(found->second).second) {
                onLoop[start] = true;
                break;
            }
            parent = cards[found->second].parentID;
        }
    }
    return onLoop;
}

Size pastedSize(const CanvasClipboardCard& card)
{
    const Size estimated = CanvasViewModel::estimatedSize(card.card.kind);
    return { card.actualWidth > 1 ? card.actualWidth : estimated.width, card.actualHeight > 1 ? card.actualHeight : estimated.height };
}

} // namespace

Size CanvasViewModel::estimatedSize(CardKind kind)
{
    switch (kind) {
    case CardKind::link:
    case CardKind::chat:
        return { 360, 320 };
    case CardKind::image:
        return { 360, 240 };
    case CardKind::richText:
        return { 520, 360 };
    case CardKind::html:
        return { 640, 420 };
    case CardKind::browser:
        return { 720, 480 };
    case CardKind::folder:
        return { 450, 70 };
    case CardKind::table:
        return { 480, 240 };
    case CardKind::video:
        return { 480, 300 };
    }
    return { 360, 320 };
}

std::set<Uuid> CanvasViewModel::cardsToCopy(const std::set<Uuid>& from) const
{
    std::set<Uuid> result = from;
    for (const auto& id : from) {
        const CanvasCard* found = card(id);
        if (found && found->card.kind == CardKind::folder)
            result.merge(descendantIds(id));
    }
    return result;
}

void CanvasViewModel::embedLocalResourcesForClipboard(CanvasClipboardCard& clipboardCard, const fs::path& sourceProjectURL) const
{
    EmbeddedResources resources = clipboardCard.embeddedResources.value_or(EmbeddedResources {});
    ClipboardEmbedder embedder(sourceProjectURL, clipboardResourceByteLimit, resources);
    clipboardCard.card.updatePayload([&](CardPayload& payload) {
        std::visit(
            [&]<typename Content>(Content& content) {
                if constexpr (std::is_same_v<Content, ImageCardContent>) {
                    embedMediaURL(content.url, embedder, "image-", ".png");
                } else if constexpr (std::is_same_v<Content, VideoCardContent>) {
                    embedMediaURL(content.url, embedder, "video-", ".mp4");
                    if (content.thumbnailURL) {
                        embedMediaURL(*content.thumbnailURL, embedder, "thumb-", ".jpg");
                        if (*content.thumbnailURL == "about:blank")
                            content.thumbnailURL.reset();
                    }
                } else if constexpr (std::is_same_v<Content, LinkCardContent>) {
                    if (auto reference = embedder.projectFile(Refs::sourceRelativeResourcePath(content.url, sourceProjectURL)))
                        content.url = std::move(*reference);
                    else if (Refs::isFileReferenceString(content.url))
                        content.url.clear();
                    embedLinkImages(content.images, embedder);
                    embedLinkImages(content.availableImages, embedder);
                } else if constexpr (std::is_same_v<Content, HTMLCardContent>) {
                    const auto read = [&](const std::string& key) { return embedder.read(key); };
                    content.html = Refs::captureAndNormalizeResourceReferences(content.html, sourceProjectURL, resources, read);
                    content.css = Refs::captureAndNormalizeResourceReferences(content.css, sourceProjectURL, resources, read);
                    content.js = Refs::captureAndNormalizeResourceReferences(content.js, sourceProjectURL, resources, read);
                }
            },
            payload.storage());
    });
    clipboardCard.embeddedResources = resources.empty() ? std::nullopt : std::optional(std::move(resources));
}

std::optional<std::string> CanvasViewModel::clipboardCardsJSON(const std::set<Uuid>& selection) const
{
    const std::set<Uuid> ids = cardsToCopy(selection);
    const fs::path sourceProject = m_projectURL.lexically_normal();
    std::vector<CanvasClipboardCard> copied;
    for (const auto& placed : cards()) {
        if (!ids.contains(placed->id))
            continue;
        CanvasClipboardCard clipboardCard { placed->id, placed->card, placed->position, placed->parentID, placed->zIndex, placed->actualWidth,
            placed->actualHeight, placed->snapConstraints, std::nullopt };
        embedLocalResourcesForClipboard(clipboardCard, sourceProject);
        copied.push_back(std::move(clipboardCard));
    }
    if (copied.empty())
        return std::nullopt;
    try {
        return CanvasClipboardCard::encodeArray(copied);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void CanvasViewModel::copySelectedCardsToClipboard()
{
    auto json = clipboardCardsJSON(selectedCardIds());
    if (json && hooks.writeCanvasCardsToPasteboard)
        hooks.writeCanvasCardsToPasteboard(*json);
}

void CanvasViewModel::cutSelectedCardsToClipboard()
{
    auto json = clipboardCardsJSON(selectedCardIds());
    if (!json || !hooks.writeCanvasCardsToPasteboard)
        return;
    hooks.writeCanvasCardsToPasteboard(*json);
    deleteSelectedCards();
}

void CanvasViewModel::remapFolderContent(CardData& card, const std::map<Uuid, Uuid>& idMap)
{
    auto* folder = card.payload.as<FolderCardContent>();
    if (!folder)
        return;
    const auto mapped = [&](const std::vector<Uuid>& ids) {
        std::vector<Uuid> result;
        for (const auto& id : ids) {
            if (const auto found = idMap.find(id); found != idMap.end())
                result.push_back(found->second);
        }
        return result;
    };
    folder->orderedChildIDs = mapped(folder->orderedChildIDs);
    std::vector<GroupStack> stacks;
    for (const auto& stack : folder->groupStacks) {
        std::vector<Uuid> ordered = mapped(stack.orderedIds);
        if (ordered.empty())
            continue;
        const auto anchor = idMap.find(stack.anchorId);
        const Uuid anchorId = anchor != idMap.end() ? anchor->second : ordered.front();
        stacks.push_back(GroupStack { stack.axis, anchorId, std::move(ordered), stack.crossOffset });
    }
    folder->groupStacks = std::move(stacks);
    if (folder->activeChildID) {
        const auto found = idMap.find(*folder->activeChildID);
        folder->activeChildID = found != idMap.end() ? std::optional(found->second) : std::nullopt;
    }
}

void CanvasViewModel::pasteCards(const std::vector<CanvasClipboardCard>& clipboardCards, Point center)
{
    pastedEmbeddedResourceURLMap.clear();
    if (clipboardCards.empty())
        return;
    // The first card of an id stands for it as a parent; every card gets an id of its own.
    std::unordered_map<Uuid, size_t> firstIndex;
    Rect bounds = Rect::null();
    for (size_t index = 0; index < clipboardCards.size(); ++index) {
        firstIndex.emplace(clipboardCards[index].id, index);
        bounds = bounds.unionWith(Rect(clipboardCards[index].position, pastedSize(clipboardCards[index])));
    }
    const Size offset { center.x - bounds.midX(), center.y - bounds.midY() };
    std::vector<Uuid> newIds;
    std::map<Uuid, Uuid> idMap;
    for (const auto& clipboardCard : clipboardCards) {
        newIds.push_back(Uuid::random());
        idMap.emplace(clipboardCard.id, newIds.back());
    }
    const std::vector<bool> onLoop = parentsOnLoop(clipboardCards, firstIndex);

    std::vector<CanvasCard> pasted;
    std::set<Uuid> topLevel;
    const Date now = historyNow();
    for (size_t index = 0; index < clipboardCards.size(); ++index) {
        const CanvasClipboardCard& source = clipboardCards[index];
        CardData content = source.card;
        remapPastedCardResources(content, source.embeddedResources.value_or(EmbeddedResources {}));
        CardData data(newIds[index], content.title, content.shadowEnabled, std::nullopt, content.payload);
        remapFolderContent(data, idMap);
        const bool parentCame = source.parentID && firstIndex.contains(*source.parentID) && !onLoop[index];
        const std::optional<Uuid> parent = parentCame ? std::optional(idMap.at(*source.parentID)) : currentFolderId.get();
        if (!parentCame)
            topLevel.insert(newIds[index]);
        CanvasCard placed(std::move(data), { source.position.x + offset.width, source.position.y + offset.height }, parent, now);
        placed.id = newIds[index];
        placed.zIndex = 0;
        placed.actualWidth = source.actualWidth;
        placed.actualHeight = source.actualHeight;
        const Size estimated = estimatedSize(placed.card.kind);
        const Size size { placed.actualWidth > 1 ? placed.actualWidth : estimated.width, placed.actualHeight > 1 ? placed.actualHeight : estimated.height };
        pendingCenterById[placed.id] = { placed.position.x + size.width / 2, placed.position.y + size.height / 2 };
        pasted.push_back(std::move(placed));
    }

    withHistoryTransaction("Paste Cards", std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            for (auto& placed : pasted)
                scope.append(std::move(placed));
        });
        setSelectedCardIds(topLevel.empty() ? std::set<Uuid>(newIds.begin(), newIds.end()) : topLevel);
        bringToFront(selectedCardIds());
        setCards(GroupZOrderCanonicalizer::canonicalized(cards()));
    });
}

} // namespace tolvin::desktop
