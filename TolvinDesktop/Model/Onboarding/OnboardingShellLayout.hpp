// The onboarding shell's three columns: the chat takes 0.4 and the board 0.6 of the width
// left beside a 1-point divider; neither column has a minimum.
#pragma once

namespace tolvin::desktop {

struct OnboardingShellLayout {
    static constexpr double dividerWidth = 1;
    static constexpr double dividerOpacity = 0.1;

    double chatWidth = 0;
    double boardWidth = 0;

    static OnboardingShellLayout forWidth(double offeredWidth)
    {
        const double usable = offeredWidth - dividerWidth > 0 ? offeredWidth - dividerWidth : 0;
        return { 0.4 * usable, 0.6 * usable };
    }

    bool operator==(const OnboardingShellLayout&) const = default;
};

} // namespace tolvin::desktop
