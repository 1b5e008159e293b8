/*
 * Hands out two fixed lists by reference, so callers share one copy of each and can't change it.
 * Neither function depends on the other or on any earlier call.
 */
#include "Model/Models/DummyData.hpp"

namespace tolvin::desktop {

const std::vector<std::string>& DummyData::images()
{
    // Built once, on the first call, even if several threads make that call together. It lives
    // until the program ends, so the returned reference stays valid without a copy.
    static const std::vector<std::string> urls {
        "https://picsum.photos/id/1015/3000/2000.jpg",
        "https://picsum.photos/id/1016/3000/2001.jpg",
        "https://picsum.photos/id/1018/3000/2000.jpg",
        "https://picsum.photos/id/1019/3000/2001.jpg",
        "https://picsum.photos/id/1021/3000/2000.jpg",
        "https://images.unsplash.com/photo-1506744038136-46273834b3fb?w=800",
        "https://images.unsplash.com/photo-1501785888041-af3ef285b470?w=800",
        "https://images.unsplash.com/photo-1470071459604-3b5ec3a7fe05?w=800",
        "https://images.unsplash.com/photo-1441974231531-c6227db76b6e?w=800",
        "https://images.unsplash.com/photo-1469474968028-56623f02e42e?w=800",
        "https://images.unsplash.com/photo-1447752875215-b2761acb3c5d?w=800",
        "https://images.unsplash.com/photo-1433086966358-54859d0ed716?w=800",
        "https://images.unsplash.com/photo-1472214103451-9374bd1c798e?w=800",
        "https://images.unsplash.com/photo-1500534314209-a25ddb2bd429?w=800",
        "https://images.unsplash.com/photo-1418065460487-3e41a6c84dc5?w=800",
    };
    return urls;
}

const std::vector<std::vector<std::string>>& DummyData::tracklists()
{
    // The number is part of each title, so a track put in the middle means renumbering those after
    // it. Rows differ in length: index 4 exists in the second list but is past the end of the
    // fourth, which holds three.
    static const std::vector<std::vector<std::string>> lists {
        { "1. Opening", "2. Theme", "3. Interlude", "4. Finale" },
        { "1. Dawn", "2. Morning Light", "3. Afternoon Glow", "4. Sunset", "5. Twilight" },
        { "1. Introduction", "2. Development", "3. Climax", "4. Resolution", "5. Epilogue" },
        { "1. First Movement", "2. Second Movement", "3. Third Movement" },
        { "1. Prelude", "2. Allegro", "3. Adagio", "4. Scherzo", "5. Rondo" },
    };
    return lists;
}

} // namespace tolvin::desktop
