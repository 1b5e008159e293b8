/*
 * Creates, hashes and converts the content of a folder card, which also covers groups and slides.
 * toJSON and fromJSON are a pair: what toJSON leaves out as empty, false or absent, fromJSON fills
 * with that same value. The order of reading matters, because the layout decides the defaults of
 * role and appearance, and the slide template that of the group kind.
 */
#include "Model/Models/FolderCardContent.hpp"

#include "Model/Models/CardFieldCoding.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

// The desktop's key, else the core library's spelling of the same field.
template<typename T>
std::optional<T> decodeWithCoreFallback(const JsonKeyedReader& reader, std::string_view key, std::string_view coreKey)
{
    // An explicit null counts as missing, so a null "nodeRole" beside a filled "node_role" gives
    // the latter. When both hold a value, the desktop's key wins.
    if (reader.raw(key) && !reader.raw(key)->isNull())
        return reader.decodeIfPresent<T>(key);
    return reader.decodeIfPresent<T>(coreKey);
}

} // namespace

FolderCardContent FolderCardContent::newFolder(std::optional<std::string> summary)
{
    // Fields not set here keep the struct's own defaults. The two colours are the presets fromJSON
    // falls back to, so a new folder looks like one stored without colours; change them together.
    FolderCardContent folder;
    folder.summary = std::move(summary);
    folder.color = FolderColorPreset::blue().color;
    folder.groupColor = GroupColorPreset::gray().color;
    return folder;
}

void FolderCardContent::hash(Hasher& hasher) const
{
    hasher.combine(std::tie(summary, nodeRole, layout, appearance, color, groupColor, gridColumnCount, orderedChildIDs, groupStacks,
        groupKind, groupDisplayMode, isDropbox, activeChildID, slideLayoutMode, slideTemplateId, slideThemeId, slideVersion,
        slideUpdatedAt));
    // The count goes in ahead of the pairs, so the number of bindings is part of the hash. The map
    // is walked in key order, so equal maps feed the hasher the same sequence however they were
    // filled.
    hasher.combine(slideSlotBindings.size());
    for (const auto& [slot, card] : slideSlotBindings) {
        hasher.combine(slot);
        hasher.combine(card);
    }
}

AnyCodableValue FolderCardContent::toJSON() const
{
    // Key spelling is mixed and has to match fromJSON exactly: a renamed optional key would not
    // fail on reading but quietly give its default. The role and column count are written under
    // the desktop's keys only, even when read from the core library's.
    JsonKeyedWriter writer;
    writer.encodeIfPresent("summary", summary)
        .encode("nodeRole", nodeRole)
        .encode("layout", layout)
        .encode("appearance", appearance)
        .encode("color", color)
        .encode("groupColor", groupColor)
        .encodeIfPresent("gridColumnCount", gridColumnCount);
    if (!orderedChildIDs.empty())
        writer.encode("orderedChildIDs", orderedChildIDs);
    if (!groupStacks.empty())
        writer.encode("groupStacks", groupStacks);
    writer.encode("group_kind", groupKind).encode("group_display_mode", groupDisplayMode);
    if (isDropbox)
        writer.encode("is_dropbox", true);
    writer.encodeIfPresent("active_child_id", activeChildID)
        .encode("slide_layout_mode", slideLayoutMode)
        .encodeIfPresent("slideTemplateId", slideTemplateId)
        .encodeIfPresent("slideThemeId", slideThemeId)
        .encode("slideVersion", slideVersion)
        .encodeIfPresent("slideUpdatedAt", slideUpdatedAt);
    if (!slideSlotBindings.empty())
        writer.encode("slideSlotBindings", slideSlotBindings);
    return writer.finish();
}

FolderCardContent FolderCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    FolderCardContent folder;
    folder.summary = reader.decodeIfPresent<std::string>("summary");
    folder.layout = decodeLenient(reader, "layout", FolderLayout::freeform);
    // Needed before the role and appearance are read. A freeform layout defaults to an opaque
    // folder, any other layout to a transparent group.
    const bool isFreeform = folder.layout == FolderLayout::freeform;
    const auto role = decodeWithCoreFallback<std::string>(reader, "nodeRole", "node_role");
    // A role name that is not recognised is no error; it is replaced by the layout's default, and
    // the next save writes that default in its place.
    folder.nodeRole = fromRawValue<FolderNodeRole>(role.value_or("")).value_or(isFreeform ? FolderNodeRole::folder : FolderNodeRole::group);
    folder.appearance = decodeLenient(reader, "appearance", isFreeform ? FolderAppearance::opaque : FolderAppearance::transparent);
    folder.color = reader.decode("color", FolderColorPreset::blue().color);
    folder.groupColor = reader.decode("groupColor", GroupColorPreset::gray().color);
    folder.gridColumnCount = decodeWithCoreFallback<int64_t>(reader, "gridColumnCount", "grid_columns");
    folder.orderedChildIDs = reader.decode("orderedChildIDs", std::vector<Uuid>());
    folder.groupStacks = reader.decode("groupStacks", std::vector<GroupStack>());
    folder.slideTemplateId = reader.decodeIfPresent<std::string>("slideTemplateId");
    // The template only supplies the fallback, so it has to be read first. A stored "group_kind"
    // of regular stands even when a template is set.
    folder.groupKind = decodeLenient(reader, "group_kind", folder.slideTemplateId ? GroupKind::slide : GroupKind::regular);
    folder.groupDisplayMode = decodeLenient(reader, "group_display_mode", GroupDisplayMode::allCards);
    folder.isDropbox = reader.decode("is_dropbox", false);
    folder.activeChildID = reader.decodeIfPresent<Uuid>("active_child_id");
    folder.slideLayoutMode = decodeLenient(reader, "slide_layout_mode", SlideLayoutMode::adaptive);
    folder.slideThemeId = reader.decodeIfPresent<std::string>("slideThemeId");
    // Content stored without a version reads as 0, and the next save writes that 0 out, since
    // toJSON always includes this key.
    folder.slideVersion = reader.decode<int64_t>("slideVersion", 0);
    folder.slideUpdatedAt = reader.decodeIfPresent<Date>("slideUpdatedAt");
    folder.slideSlotBindings = reader.decode("slideSlotBindings", std::map<std::string, Uuid>());
    return folder;
}

} // namespace tolvin::desktop
