/*
 * Reads and writes the tagged envelope by treating the tag's number as the index of the variant
 * alternative, so the enum and the alternatives must keep the same order.
 */
#include "Data/Model/LinkPreviewLegacyDetail.hpp"

#include <utility>

namespace tolvin {

namespace {

// Turns a runtime index into a compile-time one by stepping through the alternatives: "article" is
// 3, so readCase<3> decodes an LPArticleDetails.
template<size_t Index = 0>
LinkPreviewLegacyDetail::Case readCase(size_t index, const JsonKeyedReader& reader)
{
    using Details = typename std::variant_alternative_t<Index, LinkPreviewLegacyDetail::Case>::value_type;
    // Ends the recursion at the last alternative, which is taken without a test.
    if constexpr (Index + 1 < std::variant_size_v<LinkPreviewLegacyDetail::Case>) {
        if (index != Index)
            return readCase<Index + 1>(index, reader);
    }
    return LinkPreviewLegacyDetail::Case(std::in_place_index<Index>, reader.decodeIfPresent<Details>("payload"));
}

} // namespace

AnyCodableValue LinkPreviewLegacyDetail::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("variant", variant());
    std::visit([&](const auto& details) { writer.encodeIfPresent("payload", details); }, value);
    return writer.finish();
}

LinkPreviewLegacyDetail LinkPreviewLegacyDetail::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    const auto variant = reader.decode<Variant>("variant");
    return { readCase(static_cast<size_t>(variant), reader) };
}

} // namespace tolvin
