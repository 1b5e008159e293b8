#include "Platform/LocalizedStandardCompare.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace tolvin {

namespace {

// A collator is not safe to configure concurrently but is safe to use from several
// threads once set up, so one is made per process.
const icu::Collator* numericCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator> {};
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return U_FAILURE(status) ? std::unique_ptr<icu::Collator> {} : std::move(made);
    }();
    return collator.get();
}

} // namespace

std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b)
{
    constexpr auto limit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    const auto* collator = a.size() <= limit && b.size() <= limit ? numericCollator() : nullptr;
    UErrorCode status = U_ZERO_ERROR;
    const auto order = collator
        ? collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status)
        : UCOL_EQUAL;
    if (!collator || U_FAILURE(status)) {
        const int byteOrder = a.compare(b);
        return byteOrder < 0 ? std::weak_ordering::less : byteOrder > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
    }
    if (order == UCOL_LESS)
        return std::weak_ordering::less;
    if (order == UCOL_GREATER)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

} // namespace tolvin
