/*
 * Keeps values under string keys in three separate maps, for JSON, text and images, all guarded by
 * one lock. The same key can therefore hold one value of each kind, and binding one kind leaves
 * the others in place. Getters copy the entry out while the lock is held, so no reference into a
 * map escapes.
 */
#include "Pipeline/PipelineBindings.hpp"

namespace tolvin {

namespace {

// Callers must hold the lock until this returns, since the entry is copied out of the map here.
template<typename Map>
auto lookup(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type>
{
    auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

} // namespace

std::string PipelineBindings::ImageBinding::dataURI() const
{
    // A mimeType of "image/png" with base64 "QUJD" gives "data:image/png;base64,QUJD".
    return "data:" + mimeType + ";base64," + base64;
}

void PipelineBindings::bindJSON(AnyCodableValue json, const std::string& forKey)
{
    std::lock_guard lock(m_lock);
    m_jsonBindings.insert_or_assign(forKey, std::move(json));
}

void PipelineBindings::bindJSONString(std::string_view jsonString, const std::string& forKey)
{
    // Parsing finishes before bindJSON takes the lock, so other threads do not wait for it, and a
    // parse that throws leaves an earlier binding in place.
    bindJSON(AnyCodableValue::parse(jsonString), forKey);
}

void PipelineBindings::bindText(std::string text, const std::string& forKey)
{
    std::lock_guard lock(m_lock);
    m_textBindings.insert_or_assign(forKey, std::move(text));
}

void PipelineBindings::bindImage(ImageBinding image, const std::string& forKey)
{
    std::lock_guard lock(m_lock);
    m_imageBindings.insert_or_assign(forKey, std::move(image));
}

void PipelineBindings::bindImageBase64(std::string imageBase64, std::string mimeType, const std::string& forKey)
{
    bindImage({ std::move(imageBase64), std::move(mimeType), std::nullopt }, forKey);
}

std::optional<AnyCodableValue> PipelineBindings::jsonValue(std::string_view forKey) const
{
    std::lock_guard lock(m_lock);
    return lookup(m_jsonBindings, forKey);
}

std::optional<std::string> PipelineBindings::textValue(std::string_view forKey) const
{
    std::lock_guard lock(m_lock);
    return lookup(m_textBindings, forKey);
}

std::optional<PipelineBindings::ImageBinding> PipelineBindings::imageValue(std::string_view forKey) const
{
    std::lock_guard lock(m_lock);
    return lookup(m_imageBindings, forKey);
}

bool PipelineBindings::hasBinding(std::string_view forKey) const
{
    std::lock_guard lock(m_lock);
    return m_jsonBindings.contains(forKey) || m_textBindings.contains(forKey) || m_imageBindings.contains(forKey);
}

void PipelineBindings::clear()
{
    // One lock spans all three calls, so no other method can see some maps emptied and others
    // still filled.
    std::lock_guard lock(m_lock);
    m_jsonBindings.clear();
    m_textBindings.clear();
    m_imageBindings.clear();
}

} // namespace tolvin
