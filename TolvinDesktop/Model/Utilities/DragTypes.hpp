// The payloads the application's own drags carry between its views: the ids of browser
// inbox items and the paths of files dragged out of the files sidebar. Each is one JSON
// object with a single key, written compactly; every failure reads as absent.
#pragma once

#include "Platform/Uuid.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct BrowserInboxDragPayloadCodec {
    BrowserInboxDragPayloadCodec() = delete;

    // {"ids":[…]} of the ids in first-occurrence order; none for an empty list.
    static std::optional<std::string> data(const std::vector<Uuid>& ids);
    // The distinct ids of a payload, or the one id that the bytes hold as plain text;
    // none for an empty list or anything else.
    static std::optional<std::vector<Uuid>> ids(std::string_view bytes);
};

struct FilesystemSidebarDragPayloadCodec {
    FilesystemSidebarDragPayloadCodec() = delete;

    // {"absolutePaths":[…]} of the distinct lexically normal paths; none for an empty list.
    static std::optional<std::string> data(const std::vector<std::filesystem::path>& urls);
    // The distinct lexically normal paths of a payload, in first-occurrence order; none
    // for an empty list or bytes that are no payload (there is no plain-text form).
    static std::optional<std::vector<std::filesystem::path>> urls(std::string_view bytes);
};

} // namespace tolvin::desktop
