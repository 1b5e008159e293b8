/*
 * Looks up a pole's centroid in two passes, a strict one and then a looser one, with list order
 * deciding between equals.
 */
#include "Canvas/PoleCentroid.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

std::optional<Point> poleCentroid(const std::vector<Pole>& poles, std::string_view poleID, const std::optional<Uuid>& folderID)
{
    const auto exact = std::find_if(poles.begin(), poles.end(),
        [&](const Pole& pole) { return unicode::canonicallyEqual(pole.id, poleID) && pole.folderID == folderID; });
    if (exact != poles.end())
        return exact->centroid;
    // Reached also when the id exists only in another folder; the folder outweighs the id.
    const auto sameFolder = std::find_if(poles.begin(), poles.end(), [&](const Pole& pole) { return pole.folderID == folderID; });
    if (sameFolder != poles.end())
        return sameFolder->centroid;
    return std::nullopt;
}

} // namespace tolvin
