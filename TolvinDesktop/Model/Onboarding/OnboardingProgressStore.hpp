// Keeps the tour's progress snapshot as one data value in the user defaults: compact JSON
// with sorted keys. A document that does not decode reads as none, so the tour starts
// afresh; it stays stored until the next save replaces it.
#pragma once

#include "Model/Onboarding/OnboardingProgressSnapshot.hpp"

#include "Platform/UserDefaults.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class OnboardingProgressStore {
public:
    static constexpr std::string_view defaultStorageKey = "TolvinDesktop.Onboarding.ProgressSnapshot.v1";

    OnboardingProgressStore(UserDefaults& defaults, std::string storageKey = std::string(defaultStorageKey));

    // Never throws.
    std::optional<OnboardingProgressSnapshot> load() const;
    // Replaces the stored document; nothing is written when encoding fails. Never throws.
    void save(const OnboardingProgressSnapshot& snapshot) const;

    // The bytes save() writes.
    static std::string encode(const OnboardingProgressSnapshot& snapshot);
    static std::optional<OnboardingProgressSnapshot> decode(std::string_view data);

    const std::string& storageKey() const { return m_storageKey; }

private:
    UserDefaults& m_defaults;
    std::string m_storageKey;
};

} // namespace tolvin::desktop
