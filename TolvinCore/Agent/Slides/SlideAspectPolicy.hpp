// The aspect ratios (width ÷ height) a slide slot's card frame may take.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <variant>

namespace tolvin {

// JSON: {"mode": "any"}, {"mode": "range", "min": a, "max": b} or {"mode": "fixed", "value": v}.
class SlideAspectPolicy {
public:
    struct Any {
        bool operator==(const Any&) const = default;
    };
    // Both bounds included.
    struct Range {
        double min = 0;
        double max = 0;
        bool operator==(const Range&) const = default;
    };
    // One ratio, give or take `tolerance`.
    struct Fixed {
        double value = 0;
        bool operator==(const Fixed&) const = default;
    };

    static constexpr double tolerance = 0.02;

    static SlideAspectPolicy any() { return SlideAspectPolicy(Any {}); }
    static SlideAspectPolicy range(double min, double max) { return SlideAspectPolicy(Range { min, max }); }
    static SlideAspectPolicy fixed(double value) { return SlideAspectPolicy(Fixed { value }); }

    const std::variant<Any, Range, Fixed>& value() const { return m_value; }

    // Whether a frame of this ratio is allowed; a ratio that is not a finite positive
    // number never is, whatever the policy.
    bool contains(double ratio) const;
    // Whether the policy's own numbers are usable: finite, positive, min <= max.
    bool isValid() const;

    friend bool operator==(const SlideAspectPolicy&, const SlideAspectPolicy&) = default;
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    // A missing or unknown "mode", or a missing number the mode needs, is a DecodingError.
    static SlideAspectPolicy fromJSON(const AnyCodableValue& value);

private:
    explicit SlideAspectPolicy(std::variant<Any, Range, Fixed> value) : m_value(value) { }

    std::variant<Any, Range, Fixed> m_value;
};

} // namespace tolvin
