// The presentation vocabulary of link previews: string enumerations read tolerantly
// (an unrecognised string becomes "unknown") and the traits that give them that reading.
#pragma once

#include "Platform/JsonCoding.hpp"

#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvin {

// A raw-text enumeration whose JSON reading turns any string it does not know, compared
// exactly, into its `unknown` case; a value that is not a string still fails. The case
// names as raw values (`fromRawValue`) stay strict.
template<typename E>
concept SafeStringEnum = RawEnum<E> && requires {
    { EnumTraits<E>::unknown } -> std::convertible_to<E>;
};

// Chosen for enumerations whose traits define `unknown`. Because the concept includes RawEnum and
// asks for more, this specialisation is preferred over one constrained by RawEnum alone.
// LPCategory and the visibility enumerations have no `unknown` in their traits, so this tolerant
// reading does not apply to them.
template<SafeStringEnum E>
struct JsonCoder<E> {
    // The original text is not kept: a string read as `unknown` is written back as "unknown", so
    // reading and saving a record loses the unrecognised word.
    static AnyCodableValue encode(E value) { return std::string(rawValue(value)); }
    static E decode(const AnyCodableValue& value)
    {
        const auto* text = value.stringValue();
        // Tolerance covers only the wording, not the JSON type: a number here throws, and a caller
        // that wants to survive this goes through decodeOrAbsent.
        if (!text)
            throwTypeMismatch("String", value);
        // The match is exact, so for LPType "Article" gives `unknown` while "article" gives the
        // case. The text "unknown" is a row of each table and gives the same result as an
        // unrecognised word, so the two cannot be told apart later.
        return fromRawValue<E>(*text).value_or(EnumTraits<E>::unknown);
    }
};

// The tolerant readers' field rule: absent when the key is missing or null or its value
// does not read, so one bad field never fails the record around it.
template<typename T>
std::optional<T> decodeOrAbsent(const JsonKeyedReader& reader, std::string_view key)
{
    // Only decoding errors are absorbed; other exceptions, such as a failed allocation, still
    // reach the caller.
    try {
        // T cannot be deduced and has to be named in the call. For LPTheme, "sepia" comes back as
        // a present `unknown`, whereas the number 5 throws inside the coder and comes back absent.
        return reader.decodeIfPresent<T>(key);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// What kind of thing a preview shows.
enum class LPType {
    article,
    product,
    profile,
    repository,
    video,
    photo,
    event,
    listing,
    documentation,
    // Singular here but "tutorials" in LPCategory, so the raw text of one enumeration cannot
    // simply be read as the other: "tutorials" gives `unknown` here.
    tutorial,
    wiki,
    landing,
    thread,
    gallery,
    // A page can state "generic" itself, whereas `unknown` is also what any unlisted word turns
    // into, so code that treats both alike has to name both.
    generic,
    unknown,
};

template<>
struct EnumTraits<LPType> {
    static constexpr std::string_view name = "LPType";
    // This member is what makes the enumeration satisfy SafeStringEnum; without it the tolerant
    // coder would no longer apply to the type.
    static constexpr LPType unknown = LPType::unknown;
    // A new case needs a row here as well as an enumerator above. The array takes its length from
    // the rows, so there is no count to update, but the rows must share one type, which is why
    // each text is spelled as a string_view.
    static constexpr std::array values {
        std::pair { LPType::article, std::string_view("article") },
        std::pair { LPType::product, std::string_view("product") },
        std::pair { LPType::profile, std::string_view("profile") },
        std::pair { LPType::repository, std::string_view("repository") },
        std::pair { LPType::video, std::string_view("video") },
        std::pair { LPType::photo, std::string_view("photo") },
        std::pair { LPType::event, std::string_view("event") },
        std::pair { LPType::listing, std::string_view("listing") },
        std::pair { LPType::documentation, std::string_view("documentation") },
        std::pair { LPType::tutorial, std::string_view("tutorial") },
        std::pair { LPType::wiki, std::string_view("wiki") },
        std::pair { LPType::landing, std::string_view("landing") },
        std::pair { LPType::thread, std::string_view("thread") },
        std::pair { LPType::gallery, std::string_view("gallery") },
        std::pair { LPType::generic, std::string_view("generic") },
        std::pair { LPType::unknown, std::string_view("unknown") },
    };
};

// The page type of a preview; the legacy detail's variants plus "unknown".
enum class LPPageType {
    commerce,
    entity,
    // The underscore belongs to the raw text here, unlike the trailing one in `auto_`. LPCategory
    // calls its similar cases "profile" and "gallery", and both of those words read as `unknown`
    // in this enumeration.
    profile_org,
    article,
    news,
    documentation,
    gallery_media,
    places,
    event,
    generic,
    unknown,
};

template<>
struct EnumTraits<LPPageType> {
    static constexpr std::string_view name = "LPPageType";
    static constexpr LPPageType unknown = LPPageType::unknown;
    // The texts are what stored JSON contains, so an enumerator can be renamed freely while a
    // changed text would turn values already stored into `unknown`.
    static constexpr std::array values {
        std::pair { LPPageType::commerce, std::string_view("commerce") },
        std::pair { LPPageType::entity, std::string_view("entity") },
        std::pair { LPPageType::profile_org, std::string_view("profile_org") },
        std::pair { LPPageType::article, std::string_view("article") },
        std::pair { LPPageType::news, std::string_view("news") },
        std::pair { LPPageType::documentation, std::string_view("documentation") },
        std::pair { LPPageType::gallery_media, std::string_view("gallery_media") },
        std::pair { LPPageType::places, std::string_view("places") },
        std::pair { LPPageType::event, std::string_view("event") },
        std::pair { LPPageType::generic, std::string_view("generic") },
        std::pair { LPPageType::unknown, std::string_view("unknown") },
    };
};

// Theme hint. Cases named after C++ keywords carry a trailing underscore (`auto_`).
enum class LPTheme {
    // The underscore exists only in C++. JSON carries "auto", and the text "auto_" would read as
    // `unknown`.
    auto_,
    light,
    dark,
    // There is no case for a hint that was not given; that is left to the empty optional from
    // decodeOrAbsent, so `unknown` means that some string was present.
    unknown,
};

template<>
struct EnumTraits<LPTheme> {
    static constexpr std::string_view name = "LPTheme";
    static constexpr LPTheme unknown = LPTheme::unknown;
    static constexpr std::array values {
        std::pair { LPTheme::auto_, std::string_view("auto") },
        std::pair { LPTheme::light, std::string_view("light") },
        std::pair { LPTheme::dark, std::string_view("dark") },
        std::pair { LPTheme::unknown, std::string_view("unknown") },
    };
};

// Density hint.
enum class LPDensity {
    compact,
    regular,
    spacious,
    // Code that switches over the density needs a branch for this case, since any unlisted word,
    // "Compact" with a capital included, arrives as it.
    unknown,
};

template<>
struct EnumTraits<LPDensity> {
    static constexpr std::string_view name = "LPDensity";
    // The right-hand side names the enumerator and the left-hand side a member of the traits;
    // generic code reaches the fallback through the traits and need not know the enumeration.
    static constexpr LPDensity unknown = LPDensity::unknown;
    static constexpr std::array values {
        std::pair { LPDensity::compact, std::string_view("compact") },
        std::pair { LPDensity::regular, std::string_view("regular") },
        std::pair { LPDensity::spacious, std::string_view("spacious") },
        std::pair { LPDensity::unknown, std::string_view("unknown") },
    };
};

// Background hint.
enum class LPBackground {
    // These words are separate from those of LPTheme: "light" and "dark" are cases there but read
    // as `unknown` here.
    white,
    elevated,
    subtle,
    unknown,
};

template<>
struct EnumTraits<LPBackground> {
    static constexpr std::string_view name = "LPBackground";
    static constexpr LPBackground unknown = LPBackground::unknown;
    static constexpr std::array values {
        std::pair { LPBackground::white, std::string_view("white") },
        std::pair { LPBackground::elevated, std::string_view("elevated") },
        std::pair { LPBackground::subtle, std::string_view("subtle") },
        std::pair { LPBackground::unknown, std::string_view("unknown") },
    };
};

// How a media item is fitted into its frame.
enum class LPMediaFit {
    contain,
    // LPMediaRole has a "cover" too. The text alone does not tell a fit from a role, so the type
    // asked for when decoding decides which one it is.
    cover,
    unknown,
};

template<>
struct EnumTraits<LPMediaFit> {
    static constexpr std::string_view name = "LPMediaFit";
    static constexpr LPMediaFit unknown = LPMediaFit::unknown;
    static constexpr std::array values {
        std::pair { LPMediaFit::contain, std::string_view("contain") },
        std::pair { LPMediaFit::cover, std::string_view("cover") },
        std::pair { LPMediaFit::unknown, std::string_view("unknown") },
    };
};

// Where a media item is placed.
enum class LPMediaPlacement {
    header,
    content,
    // A position for a media item, not to be mixed up with LPBackground, whose cases are hints
    // such as "subtle" and share no text with this enumeration but "unknown".
    background,
    unknown,
};

template<>
struct EnumTraits<LPMediaPlacement> {
    static constexpr std::string_view name = "LPMediaPlacement";
    static constexpr LPMediaPlacement unknown = LPMediaPlacement::unknown;
    static constexpr std::array values {
        std::pair { LPMediaPlacement::header, std::string_view("header") },
        std::pair { LPMediaPlacement::content, std::string_view("content") },
        std::pair { LPMediaPlacement::background, std::string_view("background") },
        std::pair { LPMediaPlacement::unknown, std::string_view("unknown") },
    };
};

// The role a media item plays (`inline_` is "inline").
enum class LPMediaRole {
    hero,
    // The word "gallery" is also a case of LPType, but LPPageType spells its own "gallery_media".
    gallery,
    thumbnail,
    avatar,
    cover,
    // Written "inline" in JSON through the table below; the enumerator cannot have that name
    // because it is a C++ keyword.
    inline_,
    unknown,
};

template<>
struct EnumTraits<LPMediaRole> {
    static constexpr std::string_view name = "LPMediaRole";
    static constexpr LPMediaRole unknown = LPMediaRole::unknown;
    static constexpr std::array values {
        std::pair { LPMediaRole::hero, std::string_view("hero") },
        std::pair { LPMediaRole::gallery, std::string_view("gallery") },
        std::pair { LPMediaRole::thumbnail, std::string_view("thumbnail") },
        std::pair { LPMediaRole::avatar, std::string_view("avatar") },
        std::pair { LPMediaRole::cover, std::string_view("cover") },
        std::pair { LPMediaRole::inline_, std::string_view("inline") },
        std::pair { LPMediaRole::unknown, std::string_view("unknown") },
    };
};

// One part of a preview card, for layout order.
enum class LPComponent {
    // An unlisted part name decodes to `unknown` and does not throw, so code that walks parts in
    // layout order has to expect that case and pass over it or handle it.
    media,
    title,
    byline,
    summary,
    // The texts overlap with the visibility enumerations without matching them: "stats" is also a
    // card field and an expanded section, while the card field "highlights" has no counterpart
    // here and reads as `unknown`.
    stats,
    commerce,
    features,
    specs,
    tags,
    unknown,
};

template<>
struct EnumTraits<LPComponent> {
    static constexpr std::string_view name = "LPComponent";
    static constexpr LPComponent unknown = LPComponent::unknown;
    static constexpr std::array values {
        std::pair { LPComponent::media, std::string_view("media") },
        std::pair { LPComponent::title, std::string_view("title") },
        std::pair { LPComponent::byline, std::string_view("byline") },
        std::pair { LPComponent::summary, std::string_view("summary") },
        std::pair { LPComponent::stats, std::string_view("stats") },
        std::pair { LPComponent::commerce, std::string_view("commerce") },
        std::pair { LPComponent::features, std::string_view("features") },
        std::pair { LPComponent::specs, std::string_view("specs") },
        std::pair { LPComponent::tags, std::string_view("tags") },
        std::pair { LPComponent::unknown, std::string_view("unknown") },
    };
};

// The kind of an entity related to a page.
enum class LPEntityKind {
    // Neighbouring kinds such as author and person, or organization and company, are separate
    // cases with no aliasing between them, so a comparison with one does not cover the other.
    author,
    organization,
    profile,
    repository,
    person,
    company,
    team,
    product,
    event,
    location,
    unknown,
};

template<>
struct EnumTraits<LPEntityKind> {
    static constexpr std::string_view name = "LPEntityKind";
    static constexpr LPEntityKind unknown = LPEntityKind::unknown;
    // There are no abbreviations or synonyms in the table: "org" gives `unknown`, not
    // organization. The texts "product", "profile", "repository" and "event" also occur in LPType,
    // where they describe the page itself and not something related to it.
    static constexpr std::array values {
        std::pair { LPEntityKind::author, std::string_view("author") },
        std::pair { LPEntityKind::organization, std::string_view("organization") },
        std::pair { LPEntityKind::profile, std::string_view("profile") },
        std::pair { LPEntityKind::repository, std::string_view("repository") },
        std::pair { LPEntityKind::person, std::string_view("person") },
        std::pair { LPEntityKind::company, std::string_view("company") },
        std::pair { LPEntityKind::team, std::string_view("team") },
        std::pair { LPEntityKind::product, std::string_view("product") },
        std::pair { LPEntityKind::event, std::string_view("event") },
        std::pair { LPEntityKind::location, std::string_view("location") },
        std::pair { LPEntityKind::unknown, std::string_view("unknown") },
    };
};

} // namespace tolvin
