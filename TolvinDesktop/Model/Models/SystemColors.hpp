// The system's named colours that styles refer to by name, in sRGB (their light appearance,
// the only one the application shows).
#pragma once

#include "Model/Models/Rgba.hpp"

namespace tolvin::desktop {

inline constexpr Rgba systemBlue { 0.0, 122.0 / 255.0, 1.0, 1.0 };
inline constexpr Rgba systemRed { 1.0, 59.0 / 255.0, 48.0 / 255.0, 1.0 };
inline constexpr Rgba clearColor { 0, 0, 0, 0 };

} // namespace tolvin::desktop
