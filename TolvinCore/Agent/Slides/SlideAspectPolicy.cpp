/*
 * Decides whether a width-to-height style ratio is acceptable under one of three alternatives held
 * in a variant: anything, a range or a fixed value. Checking, validating, hashing and encoding
 * each visit the variant with one handler per alternative, and decoding picks the alternative from
 * the "mode" text.
 */
#include "Agent/Slides/SlideAspectPolicy.hpp"

#include "Platform/JsonCoding.hpp"

#include <cmath>
#include <string>

namespace tolvin {

namespace {

// NaN and infinity fail here, as do zero and negative numbers.
bool isFinitePositive(double number)
{
    return std::isfinite(number) && number > 0;
}

// Merges several lambdas into one callable for std::visit. An alternative that no handler accepts
// is a compile error, so a new one cannot be forgotten in a visit.
template<typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template<typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

// Even the "any" policy refuses a ratio that is not finite and positive. Range bounds are
// inclusive but get no tolerance: with 1.0 to 1.5, 1.5 passes and 1.501 does not.
bool SlideAspectPolicy::contains(double ratio) const
{
    if (!isFinitePositive(ratio))
        return false;
    return std::visit(Overloaded {
                          [](const Any&) { return true; },
                          [&](const Range& range) { return range.min <= ratio && ratio <= range.max; },
                          [&](const Fixed& fixed) { return std::abs(ratio - fixed.value) <= tolerance; },
                      },
        m_value);
}

bool SlideAspectPolicy::isValid() const
{
    // Equal bounds are valid and describe a single ratio.
    return std::visit(Overloaded {
                          [](const Any&) { return true; },
                          [](const Range& range) { return isFinitePositive(range.min) && isFinitePositive(range.max) && range.min <= range.max; },
                          [](const Fixed& fixed) { return isFinitePositive(fixed.value); },
                      },
        m_value);
}

void SlideAspectPolicy::hash(Hasher& hasher) const
{
    // The alternative's index goes in first, so the kind of policy counts as well as its numbers.
    hasher.combine(m_value.index());
    std::visit(Overloaded {
                   [](const Any&) { },
                   [&](const Range& range) { hasher.combine(range.min); hasher.combine(range.max); },
                   [&](const Fixed& fixed) { hasher.combine(fixed.value); },
               },
        m_value);
}

AnyCodableValue SlideAspectPolicy::toJSON() const
{
    return std::visit(Overloaded {
                          [](const Any&) { return AnyCodableValue(JsonObject { { "mode", "any" } }); },
                          [](const Range& range) { return AnyCodableValue(JsonObject { { "mode", "range" }, { "min", range.min }, { "max", range.max } }); },
                          [](const Fixed& fixed) { return AnyCodableValue(JsonObject { { "mode", "fixed" }, { "value", fixed.value } }); },
                      },
        m_value);
}

SlideAspectPolicy SlideAspectPolicy::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Modes are compared exactly, so "Range" is unknown and throws. The numbers are read only for
    // the mode that uses them.
    const std::string mode = reader.decode<std::string>("mode");
    if (mode == "any")
        return any();
    if (mode == "range")
        return range(reader.decode<double>("min"), reader.decode<double>("max"));
    if (mode == "fixed")
        return fixed(reader.decode<double>("value"));
    throw DecodingError(DecodingError::Kind::dataCorrupted, { "mode" }, "Unknown aspect policy mode: " + mode);
}

} // namespace tolvin
