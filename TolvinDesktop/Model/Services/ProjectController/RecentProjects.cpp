/*
 * Keeps the list of recent projects as JSON in the user defaults. Loading and storing convert the
 * whole list, while adding, refreshing, pruning and removing change only the list in memory, so
 * the caller must store it afterwards. The path string identifies an entry: two spellings of the
 * same folder are two entries.
 */
#include "Model/Services/ProjectController/RecentProjects.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Base64.hpp"
#include "Platform/JsonWriter.hpp"

#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// An empty path or a failed check counts as missing; nothing is thrown.
bool existsAt(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

// A missing or null date is allowed and gives none; one that is present but unreadable clears
// `valid`. The flag is never set back to true, so one flag can serve several fields.
std::optional<Date> optionalDate(const JsonObject& record, std::string_view key, bool& valid)
{
    const AnyCodableValue* value = record.find(key);
    if (!value || value->isNull())
        return std::nullopt;
    const auto* text = value->stringValue();
    const auto date = text ? DateTime::parseISO8601(*text) : std::nullopt;
    if (!date)
        valid = false;
    return date;
}

} // namespace

// "/a/Board/" has an empty last component, so the name comes from its parent, "Board". The last
// extension is dropped: "Plan.v2" shows as "Plan".
std::string RecentProjects::displayName(const fs::path& folder)
{
    fs::path name = folder.filename();
    if (name.empty())
        name = folder.parent_path().filename();
    return name.stem().string();
}

// Loading is all or nothing: a record without a path, or with an unreadable bookmark or date,
// gives an empty list, not a partial one.
RecentProjectList RecentProjects::load(UserDefaults& defaults)
{
    const auto bytes = defaults.data(defaultsKey);
    if (!bytes)
        return {};
    AnyCodableValue value;
    try {
        value = AnyCodableValue::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (const std::exception&) {
        return {};
    }
    const auto* records = value.arrayValue();
    if (!records)
        return {};
    RecentProjectList list;
    const Date distantPast = Date::min();
    for (const AnyCodableValue& element : *records) {
        const JsonObject* record = element.objectValue();
        const AnyCodableValue* path = record ? record->find("path") : nullptr;
        if (!path || !path->stringValue())
            return {};
        bool valid = true;
        std::optional<BookmarkData> bookmark;
        if (const AnyCodableValue* data = record->find("bookmark"); data && !data->isNull()) {
            bookmark = data->stringValue() ? Base64::decode(*data->stringValue()) : std::nullopt;
            valid = valid && bookmark.has_value();
        }
        const auto createdAt = optionalDate(*record, "createdAt", valid);
        const auto lastOpened = optionalDate(*record, "lastOpened", valid);
        if (!valid)
            return {};
        // The id is the path itself. A missing creation date falls back to the last opening, and
        // both fall back to the earliest date.
        list.push_back(RecentProjectItem { .id = *path->stringValue(),
            .path = *path->stringValue(),
            .displayName = displayName(*path->stringValue()),
            .bookmark = bookmark,
            .createdAt = createdAt.value_or(lastOpened.value_or(distantPast)),
            .lastOpened = lastOpened.value_or(distantPast) });
    }
    return list;
}

// The display name is not written, since loading works it out from the path again.
void RecentProjects::store(UserDefaults& defaults, const RecentProjectList& list)
{
    AnyCodableValue::Array records;
    for (const auto& item : list) {
        JsonObject record;
        record.set("path", AnyCodableValue(item.path));
        if (item.bookmark)
            record.set("bookmark", AnyCodableValue(Base64::encode(*item.bookmark)));
        record.set("createdAt", AnyCodableValue(DateTime::formatISO8601(item.createdAt)));
        record.set("lastOpened", AnyCodableValue(DateTime::formatISO8601(item.lastOpened)));
        records.push_back(AnyCodableValue(std::move(record)));
    }
    const std::string text = AnyCodableValue(std::move(records)).serialized(JsonWriteOptions::pretty());
    defaults.setData(defaultsKey, std::vector<uint8_t>(text.begin(), text.end()));
}

// A listed folder keeps its place and both dates; only its name and bookmark are renewed. A new
// one goes to the front, and entries beyond the limit drop off the end.
void RecentProjects::add(RecentProjectList& list, const fs::path& folder, Date now)
{
    const std::string path = folder.string();
    const BookmarkData bookmark = ProjectBookmarks::bookmarkData(folder);
    for (auto& item : list) {
        if (item.path != path)
            continue;
        item.displayName = displayName(folder);
        item.bookmark = bookmark;
        return;
    }
    list.insert(list.begin(),
        RecentProjectItem { .id = path, .path = path, .displayName = displayName(folder), .bookmark = bookmark, .createdAt = now, .lastOpened = now });
    if (list.size() > maxRecentProjects)
        list.resize(maxRecentProjects);
}

bool RecentProjects::pruneMissing(RecentProjectList& list)
{
    return std::erase_if(list, [](const RecentProjectItem& item) { return !existsAt(item.path); }) > 0;
}

// Changes the date but not the order, and returns false when the folder is not listed.
bool RecentProjects::refresh(RecentProjectList& list, const fs::path& folder, Date now)
{
    for (auto& item : list) {
        if (item.path == folder.string()) {
            item.lastOpened = now;
            return true;
        }
    }
    return false;
}

void RecentProjects::remove(RecentProjectList& list, const RecentProjectItem& removed)
{
    std::erase_if(list, [&](const RecentProjectItem& item) { return item.path == removed.path; });
}

// A bookmark that resolves decides alone: if its folder is gone, the result is none, even if the
// stored path exists. The path is used only when there is no bookmark or it does not resolve.
std::optional<fs::path> RecentProjects::resolve(const RecentProjectItem& item)
{
    if (item.bookmark) {
        if (const auto folder = ProjectBookmarks::resolveBookmark(*item.bookmark))
            return existsAt(folder->string()) ? folder : std::nullopt;
    }
    return existsAt(item.path) ? std::optional<fs::path>(item.path) : std::nullopt;
}

} // namespace tolvin::desktop
