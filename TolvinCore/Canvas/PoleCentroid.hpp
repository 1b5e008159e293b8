// Which attraction point a card of a folder is drawn to, shared by the board and the
// physics step so both agree on it.
#pragma once

#include "Canvas/Pole.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tolvin {

// The centroid of the first pole with that id and folder, else of the first pole of the
// folder whatever its id, else absent. Folder ids match when both are absent or both
// present and equal: a root-level pole never serves a card inside a folder. Ids compare
// as texts do everywhere here, by canonical equivalence.
std::optional<Point> poleCentroid(const std::vector<Pole>& poles, std::string_view poleID, const std::optional<Uuid>& folderID);

} // namespace tolvin
