// A colour as the model keeps it: red, green, blue and alpha from 0 to 1 in sRGB. The
// UI layer turns it into a toolkit colour; the model never sees one.
#pragma once

namespace tolvin::desktop {

struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // `fraction` of the way from this colour towards `other`, alpha included.
    Rgba blended(double fraction, const Rgba& other) const
    {
        const auto mix = [fraction](double from, double to) { return from + (to - from) * fraction; };
        return { mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha) };
    }

    Rgba withAlpha(double newAlpha) const { return { red, green, blue, newAlpha }; }

    bool operator==(const Rgba&) const = default;
};

} // namespace tolvin::desktop
