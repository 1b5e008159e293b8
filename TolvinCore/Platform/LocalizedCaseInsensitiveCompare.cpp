#include "Platform/LocalizedCaseInsensitiveCompare.hpp"

#include "Platform/Unicode.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <cstdint>
#include <memory>

namespace tolvin {

namespace {

// A collator is not safe to configure concurrently but is safe to use from several
// threads once set up, so one is made per process.
const icu::Collator* caseInsensitiveCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator> {};
        made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    return collator.get();
}

std::weak_ordering weakOrdering(auto order)
{
    if (order < 0)
        return std::weak_ordering::less;
    if (order > 0)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

} // namespace

std::weak_ordering localizedCaseInsensitiveCompare(std::string_view a, std::string_view b)
{
    const auto* collator = caseInsensitiveCollator();
    if (!collator)
        return weakOrdering(unicode::lowercased(a).compare(unicode::lowercased(b)));
    UErrorCode status = U_ZERO_ERROR;
    const auto order = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return std::weak_ordering::equivalent;
    return weakOrdering(static_cast<int>(order));
}

} // namespace tolvin
