// What a card holds, one record per kind (folder, note, link, media, embed, document,
// chat), and `Content`, the one-of-seven value a Node carries, with its JSON form
// {"type": tag, tag: payload}.
//
// These are Node::FolderContent, Node::Content and so on; they live in namespace `node`
// so the node model can hold them by value.
#pragma once

#include "Canvas/CGSizeCodable.hpp"
#include "Canvas/ChatContent.hpp"
#include "Data/Model/LinkPreviewModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin::node {

// Whether a link's preview is still being made.
enum class PreviewStage { loading, generated };

struct FolderContent {
    // Set when the folder is made; the node's own summary is what users edit.
    std::optional<std::string> summary {};

    auto members() const { return std::tie(summary); }
    friend bool operator==(const FolderContent& a, const FolderContent& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static FolderContent fromJSON(const AnyCodableValue& value);
};

struct NoteContent {
    std::string text {};
    // The note as an RTF document; Base64 text in JSON.
    std::optional<std::vector<uint8_t>> rtfData {};

    auto members() const { return std::tie(text, rtfData); }
    friend bool operator==(const NoteContent& a, const NoteContent& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static NoteContent fromJSON(const AnyCodableValue& value);
};

// A web link card. Its preview takes part in equality and hashing only through
// previewSignature, so a new hero image or property value does not count as a change.
struct LinkContent {
    std::string url {};
    std::optional<LinkPreview> preview {};
    PreviewStage previewStage = PreviewStage::generated;
    bool isLoading = false;
    std::optional<double> mediaAspect {};
    std::optional<CGSizeCodable> mediaSize {};
    // A chat about the link.
    std::optional<ChatContent> chat {};

    std::optional<Size> resolvedMediaSize() const;
    void setResolvedMediaSize(std::optional<Size> size);

    // "category|title|summary" (the summary empty when absent); absent without a preview.
    static std::optional<std::string> previewSignature(const std::optional<LinkPreview>& preview);

    friend bool operator==(const LinkContent& a, const LinkContent& b);
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static LinkContent fromJSON(const AnyCodableValue& value);
};

struct MediaContent {
    enum class MediaKind { image, video, file };

    MediaKind kind = MediaKind::image;
    std::optional<std::string> localPath {};
    std::optional<std::string> remoteURL {};
    std::optional<double> mediaAspect {};
    std::optional<CGSizeCodable> mediaSize {};

    std::optional<Size> resolvedMediaSize() const;
    void setResolvedMediaSize(std::optional<Size> size);

    auto members() const { return std::tie(kind, localPath, remoteURL, mediaAspect, mediaSize); }
    friend bool operator==(const MediaContent& a, const MediaContent& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static MediaContent fromJSON(const AnyCodableValue& value);
};

struct EmbedContent {
    std::string url {};
    std::optional<std::string> provider {};

    auto members() const { return std::tie(url, provider); }
    friend bool operator==(const EmbedContent& a, const EmbedContent& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static EmbedContent fromJSON(const AnyCodableValue& value);
};

struct DocumentContent {
    // Absent for an empty document.
    std::optional<std::string> body {};

    auto members() const { return std::tie(body); }
    friend bool operator==(const DocumentContent& a, const DocumentContent& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static DocumentContent fromJSON(const AnyCodableValue& value);
};

// Cases in this order; the ordinal takes part in hashing.
using Content = std::variant<FolderContent, NoteContent, LinkContent, MediaContent, EmbedContent, DocumentContent, ChatContent>;

// "folder", "note", "link", "media", "embed", "document" or "chat".
std::string_view contentTag(const Content& content);

} // namespace tolvin::node

template<>
struct tolvin::EnumTraits<tolvin::node::PreviewStage> {
    static constexpr std::string_view name = "PreviewStage";
    static constexpr std::array values {
        std::pair { node::PreviewStage::loading, std::string_view("loading") },
        std::pair { node::PreviewStage::generated, std::string_view("generated") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::node::MediaContent::MediaKind> {
    static constexpr std::string_view name = "MediaKind";
    static constexpr std::array values {
        std::pair { node::MediaContent::MediaKind::image, std::string_view("image") },
        std::pair { node::MediaContent::MediaKind::video, std::string_view("video") },
        std::pair { node::MediaContent::MediaKind::file, std::string_view("file") },
    };
};

// {"type": tag, tag: payload}, "type" first. A tag other than the seven (compared
// exactly) reads as an empty document without error; a known tag needs its payload.
template<>
struct tolvin::JsonCoder<tolvin::node::Content> {
    static AnyCodableValue encode(const node::Content& content);
    static node::Content decode(const AnyCodableValue& value);
};
