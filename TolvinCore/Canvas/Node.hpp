// One card of a board, held as a tree: a folder node owns its children, every node
// carries one content value of seven kinds and what the physics layout needs (position,
// previous position, size, drag state, pole).
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Canvas/NodeContent.hpp"
#include "Canvas/NodeType.hpp"
#include "Data/Model/LinkPreviewModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// A reference type: nodes are shared through std::shared_ptr and compare (and hash) by
// identity, so two nodes with the same id are still different nodes. A parent owns its
// children; a child's `parent` is weak. Writing a field has no side effect: assigning
// `children` does not set their `parent` and assigning `parent` does not touch the
// parent's `children`; only the factories and fromJSON link both ways. No
// synchronisation: one tree is used from one thread at a time.
class Node : public std::enable_shared_from_this<Node> {
    struct Token {
        explicit Token() = default;
    };

public:
    using FolderContent = node::FolderContent;
    using NoteContent = node::NoteContent;
    using LinkContent = node::LinkContent;
    using MediaContent = node::MediaContent;
    using EmbedContent = node::EmbedContent;
    using DocumentContent = node::DocumentContent;
    using ChatContent = node::ChatContent;
    using ChatMessage = node::ChatMessage;
    using PreviewStage = node::PreviewStage;
    using Content = node::Content;

    struct Parameters {
        Uuid id = Uuid::random();
        std::string title {};
        std::string summary {};
        std::string kind {};
        Content content = DocumentContent {};
        Size size {};
        std::optional<std::string> pole {};
        Point position {};
        std::shared_ptr<Node> parent {};
        // Each child's parent becomes the new node. Never null.
        std::vector<std::shared_ptr<Node>> children {};
        // Absent means: whether there is a pole.
        std::optional<bool> isPoleAttractionEnabled {};
        Date createdAt = std::chrono::system_clock::now();
    };

    // A card described by flat fields, its content chosen by `type` or, without one, by
    // the type `kind` suggests (see nodeTypeFromKind); `linkURL` takes precedence over
    // `details` as the address of a link, media or embed.
    struct DetailParameters {
        Uuid id = Uuid::random();
        std::string title {};
        std::string summary {};
        std::string details {};
        // A folder whatever the type; its stored kind becomes "folder".
        bool isFolder = false;
        Size size {};
        std::optional<std::string> pole {};
        Point position {};
        std::string kind {};
        std::optional<NodeType> type {};
        std::optional<double> mediaAspect {};
        std::optional<Size> mediaSize {};
        std::optional<std::string> linkURL {};
        bool isLoading = false;
        PreviewStage previewStage = PreviewStage::generated;
    };

    static std::shared_ptr<Node> create(Parameters parameters);
    static std::shared_ptr<Node> createWithDetails(DetailParameters parameters);

    // For the factories only; the token cannot be named outside Node.
    Node(Token, Uuid id) : id(id) { }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const Uuid id;
    std::string title {};
    // Also what `details` reads and writes for folders and chats.
    std::string summary {};
    // Free-form kind name given by the creator ("folder", "rich_text", "link", ...).
    std::string kind {};
    Content content;
    Size size {};
    // The id of the Pole the node belongs to.
    std::optional<std::string> pole {};
    bool isPoleAttractionEnabled = false;
    Date createdAt {};
    // The card's centre, now and before the last physics step.
    double x = 0;
    double y = 0;
    double px = 0;
    double py = 0;
    bool dragging = false;
    std::weak_ptr<Node> parent {};
    std::vector<std::shared_ptr<Node>> children {};

    // The same fields and id without parent or children; a different node all the same.
    std::shared_ptr<Node> shallowCopy() const;

    // Derived from `content` and the links. A setter that does not apply to the content's
    // kind does nothing.
    std::optional<Uuid> parentID() const;
    std::vector<Uuid> childrenIDs() const;
    bool isFolder() const { return std::holds_alternative<FolderContent>(content); }
    NodeType type() const;

    // The card's main text: a note's text, a link's or embed's url, a media file's local
    // path or else remote URL, a document's body, the last assistant reply of a chat (or
    // the summary when there is none), a folder's summary.
    std::string details() const;
    // An empty text clears a document's body; media set their local path; folders and
    // chats their summary.
    void setDetails(std::string text);

    std::optional<std::vector<uint8_t>> noteRTFData() const;
    void setNoteRTFData(std::optional<std::vector<uint8_t>> data);

    // A link's or embed's url; a media's remote URL, else its local path.
    std::optional<std::string> linkURL() const;
    // Links and embeds ignore an absent url; media clear their remote URL with it.
    void setLinkURL(std::optional<std::string> url);

    // Media and links only.
    std::optional<double> mediaAspect() const;
    void setMediaAspect(std::optional<double> aspect);
    std::optional<Size> mediaSize() const;
    void setMediaSize(std::optional<Size> size);

    // Links only; other kinds read generated, not loading, no preview and no chat.
    PreviewStage previewStage() const;
    void setPreviewStage(PreviewStage stage);
    bool isLoading() const;
    void setIsLoading(bool loading);
    std::optional<LinkPreview> linkPreview() const;
    void setLinkPreview(std::optional<LinkPreview> preview);
    std::optional<ChatContent> linkChat() const;
    void setLinkChat(std::optional<ChatContent> chat);

    // Chats only; an absent value changes nothing.
    std::optional<ChatContent> chatPayload() const;
    void setChatPayload(std::optional<ChatContent> chat);

    // The node and its children, recursively; the parent is implied by the nesting.
    AnyCodableValue toJSON() const;
    // The tree with every child's parent set; the outermost node has none. Missing
    // optional keys: px/py from x/y, no pole, attraction on exactly when there is a pole,
    // createdAt the time of reading.
    static std::shared_ptr<Node> fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct tolvin::JsonCoder<std::shared_ptr<tolvin::Node>> {
    static AnyCodableValue encode(const std::shared_ptr<Node>& node) { return node->toJSON(); }
    static std::shared_ptr<Node> decode(const AnyCodableValue& value) { return Node::fromJSON(value); }
};
