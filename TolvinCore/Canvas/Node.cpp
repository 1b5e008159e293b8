/*
 * Builds board nodes, gives uniform access to their differing contents, and converts node trees to
 * and from JSON. The content variant is the centre of it: the factories and fromJSON fill it,
 * type() derives the node's type from it, and the accessors test which alternative it holds before
 * they read or write. A getter that does not apply returns a neutral value, and no setter switches
 * the content to another alternative. Parent links are weak and are set by create and fromJSON for
 * the children they receive.
 */
#include "Canvas/Node.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

using Content = Node::Content;

// Copies from the parameters instead of moving, so the caller can still move title and summary
// into the node afterwards.
Content contentForType(NodeType type, const Node::DetailParameters& parameters)
{
    // Presence decides, not emptiness: a linkURL holding an empty string still wins over details.
    std::string address = parameters.linkURL.value_or(parameters.details);
    switch (type) {
    case NodeType::link:
        return node::LinkContent {
            .url = std::move(address),
            .preview = std::nullopt,
            .previewStage = parameters.previewStage,
            .isLoading = parameters.isLoading,
            .mediaAspect = parameters.mediaAspect,
            .mediaSize = parameters.mediaSize ? std::optional<CGSizeCodable>(*parameters.mediaSize) : std::nullopt,
            .chat = std::nullopt,
        };
    case NodeType::photo:
    case NodeType::video:
        return node::MediaContent {
            .kind = type == NodeType::photo ? node::MediaContent::MediaKind::image : node::MediaContent::MediaKind::video,
            .localPath = std::move(address),
            .remoteURL = std::nullopt,
            .mediaAspect = parameters.mediaAspect,
            .mediaSize = parameters.mediaSize ? std::optional<CGSizeCodable>(*parameters.mediaSize) : std::nullopt,
        };
    case NodeType::embed:
        return node::EmbedContent { std::move(address), parameters.kind };
    // The chat starts without messages from here, so details() returns the node's summary until an
    // assistant reply is added.
    case NodeType::chat: {
        node::ChatContent chat;
        chat.title = parameters.title;
        chat.updatedAt = std::chrono::system_clock::now();
        return chat;
    }
    case NodeType::document:
        break;
    }
    // Reached for the document type alone. Any kind containing "note" in whatever letter case
    // makes a note, so "Quick Note" and "footnotes" both do.
    if (unicode::lowercased(parameters.kind).find("note") != std::string::npos)
        return node::NoteContent { parameters.details, std::nullopt };
    // Empty details become an absent body, the same form setDetails stores for an empty text.
    if (parameters.details.empty())
        return node::DocumentContent {};
    return node::DocumentContent { parameters.details };
}

// Searches from the back, so the assistant message added last wins. An assistant message with
// empty text still counts and is returned in place of the fallback.
std::string lastAssistantReply(const node::ChatContent& chat, const std::string& fallback)
{
    for (auto message = chat.messages.rbegin(); message != chat.messages.rend(); ++message) {
        if (message->role == node::ChatMessage::Role::assistant)
            return message->text;
    }
    return fallback;
}

} // namespace

std::shared_ptr<Node> Node::create(Parameters parameters)
{
    auto node = std::make_shared<Node>(Token {}, parameters.id);
    node->title = std::move(parameters.title);
    node->summary = std::move(parameters.summary);
    node->kind = std::move(parameters.kind);
    node->content = std::move(parameters.content);
    node->size = parameters.size;
    // An explicit value wins: a node with a pole and an explicit false is not attracted, while one
    // with a pole and no value is.
    node->isPoleAttractionEnabled = parameters.isPoleAttractionEnabled.value_or(parameters.pole.has_value());
    node->pole = std::move(parameters.pole);
    node->createdAt = parameters.createdAt;
    // Current and previous position start out equal, so the node has no displacement from an
    // earlier step.
    node->x = node->px = parameters.position.x;
    node->y = node->py = parameters.position.y;
    // Stored as a weak reference, so somebody else must keep the parent alive. The parent's own
    // children list is not changed here.
    node->parent = parameters.parent;
    node->children = std::move(parameters.children);
    // Replaces whatever parent a child had, without removing the child from that former parent's
    // list.
    for (const auto& child : node->children)
        child->parent = node;
    return node;
}

// Content is built before title and summary are moved out of the parameters, because both branches
// may still read them. For a folder, type, details and the media and link fields play no part.
std::shared_ptr<Node> Node::createWithDetails(DetailParameters parameters)
{
    auto node = std::make_shared<Node>(Token {}, parameters.id);
    if (parameters.isFolder) {
        node->content = FolderContent { parameters.summary };
        node->kind = "folder";
    } else {
        node->content = contentForType(parameters.type.value_or(nodeTypeFromKind(parameters.kind)), parameters);
        node->kind = parameters.kind;
    }
    node->title = std::move(parameters.title);
    node->summary = std::move(parameters.summary);
    node->size = parameters.size;
    // A folder keeps its pole id but is not attracted to it.
    node->isPoleAttractionEnabled = !parameters.isFolder && parameters.pole.has_value();
    node->pole = std::move(parameters.pole);
    node->createdAt = std::chrono::system_clock::now();
    node->x = node->px = parameters.position.x;
    node->y = node->py = parameters.position.y;
    return node;
}

// Fields are copied one by one, so a field added to Node has to be added here too or the copy
// keeps its default. The id goes through the constructor because it is const.
std::shared_ptr<Node> Node::shallowCopy() const
{
    auto copy = std::make_shared<Node>(Token {}, id);
    copy->title = title;
    copy->summary = summary;
    copy->kind = kind;
    copy->content = content;
    copy->size = size;
    copy->pole = pole;
    copy->isPoleAttractionEnabled = isPoleAttractionEnabled;
    copy->createdAt = createdAt;
    copy->x = x;
    copy->y = y;
    copy->px = px;
    copy->py = py;
    copy->dragging = dragging;
    return copy;
}

std::optional<Uuid> Node::parentID() const
{
    // Gives nothing both for a node without a parent and for one whose parent has been destroyed.
    if (const auto node = parent.lock())
        return node->id;
    return std::nullopt;
}

// Direct children only, in their stored order.
std::vector<Uuid> Node::childrenIDs() const
{
    std::vector<Uuid> ids;
    ids.reserve(children.size());
    for (const auto& child : children)
        ids.push_back(child->id);
    return ids;
}

// Several contents share the document type: notes, folders, documents and media of the file kind.
// Use isFolder() or the content itself to tell them apart.
NodeType Node::type() const
{
    if (std::holds_alternative<LinkContent>(content))
        return NodeType::link;
    if (const auto* media = std::get_if<MediaContent>(&content)) {
        switch (media->kind) {
        case MediaContent::MediaKind::image: return NodeType::photo;
        case MediaContent::MediaKind::video: return NodeType::video;
        case MediaContent::MediaKind::file: return NodeType::document;
        }
    }
    if (std::holds_alternative<EmbedContent>(content))
        return NodeType::embed;
    if (std::holds_alternative<ChatContent>(content))
        return NodeType::chat;
    return NodeType::document;
}

std::string Node::details() const
{
    if (const auto* note = std::get_if<NoteContent>(&content))
        return note->text;
    if (const auto* link = std::get_if<LinkContent>(&content))
        return link->url;
    // A local path that is present but empty still hides the remote URL.
    if (const auto* media = std::get_if<MediaContent>(&content))
        return media->localPath.value_or(media->remoteURL.value_or(""));
    if (const auto* embed = std::get_if<EmbedContent>(&content))
        return embed->url;
    if (const auto* document = std::get_if<DocumentContent>(&content))
        return document->body.value_or("");
    if (const auto* chat = std::get_if<ChatContent>(&content))
        return lastAssistantReply(*chat, summary);
    // Folders end up here and read the node's own summary field, not the content value.
    return summary;
}

// Replaces text in the current content without changing its kind. For a note the RTF data stays as
// it was, so a caller holding both has to update them together. For a chat the summary changes,
// while details() goes on returning the last assistant reply if there is one.
void Node::setDetails(std::string text)
{
    if (auto* note = std::get_if<NoteContent>(&content))
        note->text = std::move(text);
    else if (auto* link = std::get_if<LinkContent>(&content))
        link->url = std::move(text);
    else if (auto* media = std::get_if<MediaContent>(&content))
        media->localPath = std::move(text);
    else if (auto* embed = std::get_if<EmbedContent>(&content))
        embed->url = std::move(text);
    else if (auto* document = std::get_if<DocumentContent>(&content))
        document->body = text.empty() ? std::nullopt : std::optional(std::move(text));
    else
        summary = std::move(text);
}

std::optional<std::vector<uint8_t>> Node::noteRTFData() const
{
    // An absent result can mean a note without RTF data as well as a node that is not a note.
    if (const auto* note = std::get_if<NoteContent>(&content))
        return note->rtfData;
    return std::nullopt;
}

void Node::setNoteRTFData(std::optional<std::vector<uint8_t>> data)
{
    if (auto* note = std::get_if<NoteContent>(&content))
        note->rtfData = std::move(data);
}

std::optional<std::string> Node::linkURL() const
{
    if (const auto* link = std::get_if<LinkContent>(&content))
        return link->url;
    if (const auto* embed = std::get_if<EmbedContent>(&content))
        return embed->url;
    // The remote URL comes first here, whereas details() prefers the local path. Media with both
    // therefore answer the two calls differently.
    if (const auto* media = std::get_if<MediaContent>(&content))
        return media->remoteURL ? media->remoteURL : media->localPath;
    return std::nullopt;
}

void Node::setLinkURL(std::optional<std::string> url)
{
    // Handled before the check for an absent url, since for media an absent value is a real
    // change: it clears the remote URL, and linkURL() then falls back to the local path.
    if (auto* media = std::get_if<MediaContent>(&content)) {
        media->remoteURL = std::move(url);
        return;
    }
    if (!url)
        return;
    if (auto* link = std::get_if<LinkContent>(&content))
        link->url = std::move(*url);
    else if (auto* embed = std::get_if<EmbedContent>(&content))
        embed->url = std::move(*url);
}

std::optional<double> Node::mediaAspect() const
{
    // Absent means either that no aspect is recorded or that the content has none to record.
    if (const auto* media = std::get_if<MediaContent>(&content))
        return media->mediaAspect;
    if (const auto* link = std::get_if<LinkContent>(&content))
        return link->mediaAspect;
    return std::nullopt;
}

// Changes the recorded aspect alone; the node's size is left for the caller to adjust, as fitMedia
// does.
void Node::setMediaAspect(std::optional<double> aspect)
{
    if (auto* media = std::get_if<MediaContent>(&content))
        media->mediaAspect = aspect;
    else if (auto* link = std::get_if<LinkContent>(&content))
        link->mediaAspect = aspect;
}

std::optional<Size> Node::mediaSize() const
{
    if (const auto* media = std::get_if<MediaContent>(&content))
        return media->resolvedMediaSize();
    if (const auto* link = std::get_if<LinkContent>(&content))
        return link->resolvedMediaSize();
    return std::nullopt;
}

// Goes through the content's own setter, the counterpart of the resolvedMediaSize() that
// mediaSize() reads.
void Node::setMediaSize(std::optional<Size> size)
{
    if (auto* media = std::get_if<MediaContent>(&content))
        media->setResolvedMediaSize(size);
    else if (auto* link = std::get_if<LinkContent>(&content))
        link->setResolvedMediaSize(size);
}

Node::PreviewStage Node::previewStage() const
{
    const auto* link = std::get_if<LinkContent>(&content);
    return link ? link->previewStage : PreviewStage::generated;
}

void Node::setPreviewStage(PreviewStage stage)
{
    if (auto* link = std::get_if<LinkContent>(&content))
        link->previewStage = stage;
}

bool Node::isLoading() const
{
    const auto* link = std::get_if<LinkContent>(&content);
    return link && link->isLoading;
}

void Node::setIsLoading(bool loading)
{
    if (auto* link = std::get_if<LinkContent>(&content))
        link->isLoading = loading;
}

// Returns a copy, so an edited preview takes effect only when passed back to setLinkPreview.
std::optional<LinkPreview> Node::linkPreview() const
{
    if (const auto* link = std::get_if<LinkContent>(&content))
        return link->preview;
    return std::nullopt;
}

void Node::setLinkPreview(std::optional<LinkPreview> preview)
{
    if (auto* link = std::get_if<LinkContent>(&content))
        link->preview = std::move(preview);
}

std::optional<Node::ChatContent> Node::linkChat() const
{
    if (const auto* link = std::get_if<LinkContent>(&content))
        return link->chat;
    return std::nullopt;
}

// An absent value removes the link's chat, unlike setChatPayload, which ignores one.
void Node::setLinkChat(std::optional<ChatContent> chat)
{
    if (auto* link = std::get_if<LinkContent>(&content))
        link->chat = std::move(chat);
}

// The chat that is the node's content, as opposed to linkChat(), which reads the one attached to a
// link.
std::optional<Node::ChatContent> Node::chatPayload() const
{
    if (const auto* chat = std::get_if<ChatContent>(&content))
        return *chat;
    return std::nullopt;
}

void Node::setChatPayload(std::optional<ChatContent> chat)
{
    if (!chat)
        return;
    // Overwrites the chat as a whole. A node with other content is left alone and not turned into
    // a chat.
    if (auto* current = std::get_if<ChatContent>(&content))
        *current = std::move(*chat);
}

// The keys must stay in step with those fromJSON reads. Children are encoded through the JsonCoder
// for node pointers, which calls toJSON on each of them. Writing the parent as well would make
// that recursion circular.
AnyCodableValue Node::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("title", title)
        .encode("summary", summary)
        .encode("kind", kind)
        .encode("content", content)
        .encode("sizeW", size.width)
        .encode("sizeH", size.height)
        .encodeIfPresent("pole", pole)
        .encode("isPoleAttractionEnabled", isPoleAttractionEnabled)
        .encode("createdAt", createdAt)
        .encode("x", x)
        .encode("y", y)
        .encode("px", px)
        .encode("py", py)
        .encode("dragging", dragging)
        .encode("children", children)
        .finish();
}

std::shared_ptr<Node> Node::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    auto node = std::make_shared<Node>(Token {}, reader.decode<Uuid>("id"));
    node->title = reader.decode<std::string>("title");
    node->summary = reader.decode<std::string>("summary");
    node->kind = reader.decode<std::string>("kind");
    node->content = reader.decode<Content>("content");
    node->size = { reader.decode<double>("sizeW"), reader.decode<double>("sizeH") };
    node->pole = reader.decodeIfPresent<std::string>("pole");
    // Read after the pole because its presence is the default.
    node->isPoleAttractionEnabled = reader.decode<bool>("isPoleAttractionEnabled", node->pole.has_value());
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    node->createdAt = createdAt ? *createdAt : std::chrono::system_clock::now();
    node->x = reader.decode<double>("x");
    node->y = reader.decode<double>("y");
    // Defaults to the x just read, so a node stored without a previous position loads with no
    // displacement.
    node->px = reader.decode<double>("px", node->x);
    node->py = reader.decode<double>("py", node->y);
    node->dragging = reader.decode<bool>("dragging", false);
    // Each child is decoded by fromJSON and has already linked its own children, so the loop below
    // has just this one level to link.
    node->children = reader.decode<std::vector<std::shared_ptr<Node>>>("children", {});
    for (const auto& child : node->children)
        child->parent = node;
    return node;
}

} // namespace tolvin
