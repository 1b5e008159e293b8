// Fixed sample content that card actions draw from at random: image addresses and
// track lists.
#pragma once

#include <string>
#include <vector>

namespace tolvin::desktop {

struct DummyData {
    DummyData() = delete;

    // Fifteen absolute image URLs: five large landscape photographs, then ten stock
    // photographs requested 800 pixels wide.
    static const std::vector<std::string>& images();
    // Five track lists of 4, 5, 5, 3 and 5 numbered titles.
    static const std::vector<std::vector<std::string>>& tracklists();
};

} // namespace tolvin::desktop
