/*
 * Moves a snapshot to and from the user defaults as JSON bytes under one key. save() goes through
 * encode() and load() through decode(), so the two static functions define the stored format, and
 * failures end here as an empty result or a skipped write.
 */
#include "Model/Onboarding/OnboardingProgressStore.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/JsonWriter.hpp"

namespace tolvin::desktop {

// Keeps a reference to the defaults, which must therefore outlive the store.
OnboardingProgressStore::OnboardingProgressStore(UserDefaults& defaults, std::string storageKey)
    : m_defaults(defaults)
    , m_storageKey(std::move(storageKey))
{
}

std::string OnboardingProgressStore::encode(const OnboardingProgressSnapshot& snapshot)
{
    std::string out;
    writeJson(out, snapshot.toJSON(), JsonWriteOptions { .prettyPrinted = false, .sortedKeys = true, .escapeSlashes = true });
    return out;
}

std::optional<OnboardingProgressSnapshot> OnboardingProgressStore::decode(std::string_view data)
{
    try {
        return OnboardingProgressSnapshot::fromJSON(AnyCodableValue::parse(data));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<OnboardingProgressSnapshot> OnboardingProgressStore::load() const
{
    try {
        const auto bytes = m_defaults.data(m_storageKey);
        if (!bytes)
            return std::nullopt;
        // The view borrows from `bytes`, which stays alive until decode() has returned its own
        // snapshot.
        return decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (...) {
        return std::nullopt;
    }
}

void OnboardingProgressStore::save(const OnboardingProgressSnapshot& snapshot) const
{
    try {
        const std::string text = encode(snapshot);
        m_defaults.setData(m_storageKey, std::vector<uint8_t>(text.begin(), text.end()));
    } catch (...) {
    }
}

} // namespace tolvin::desktop
