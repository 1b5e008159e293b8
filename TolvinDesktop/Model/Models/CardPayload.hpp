// A card's content: one case per card kind, each carrying that kind's content record.
#pragma once

#include "Model/Models/BrowserCardContent.hpp"
#include "Model/Models/CardKind.hpp"
#include "Model/Models/ChatCardContent.hpp"
#include "Model/Models/FolderCardContent.hpp"
#include "Model/Models/HTMLCardContent.hpp"
#include "Model/Models/ImageCardContent.hpp"
#include "Model/Models/LinkCardContent.hpp"
#include "Model/Models/RichTextCardContent.hpp"
#include "Model/Models/TableCardContent.hpp"
#include "Model/Models/VideoCardContent.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <concepts>
#include <utility>
#include <variant>

namespace tolvin::desktop {

// JSON: {"type": kind, kind: content}. Reading looks only at "type" and the key it
// names; a type naming no kind fails with "Unknown payload type 'x'." at "type".
class CardPayload {
public:
    // Cases in the order of CardKind.
    using Storage = std::variant<LinkCardContent, ImageCardContent, ChatCardContent, RichTextCardContent, HTMLCardContent,
        BrowserCardContent, FolderCardContent, TableCardContent, VideoCardContent>;

    CardPayload() = default;
    // Copying, moving, comparing and hashing are defined beside the coding: the variant's
    // visits are instantiated there once instead of in every file that copies a card.
    CardPayload(const CardPayload&);
    CardPayload(CardPayload&&) noexcept;
    CardPayload& operator=(const CardPayload&);
    CardPayload& operator=(CardPayload&&) noexcept;
    ~CardPayload();
    template<typename Record>
        requires std::constructible_from<Storage, Record&&>
    CardPayload(Record&& record) : m_storage(std::forward<Record>(record))
    {
    }

    CardKind kind() const { return static_cast<CardKind>(m_storage.index()); }

    const Storage& storage() const { return m_storage; }
    Storage& storage() { return m_storage; }
    template<typename Record>
    const Record* as() const { return std::get_if<Record>(&m_storage); }
    template<typename Record>
    Record* as() { return std::get_if<Record>(&m_storage); }

    bool operator==(const CardPayload& other) const;
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static CardPayload fromJSON(const AnyCodableValue& json);

private:
    Storage m_storage;
};

} // namespace tolvin::desktop
