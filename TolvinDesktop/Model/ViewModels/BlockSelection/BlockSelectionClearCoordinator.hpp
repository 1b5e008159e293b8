// Clearing every block selection of a scope when the user clicks elsewhere in the window.
// A block container calls `suppressOnce()` on every press that lands on one of its blocks;
// the window's press monitor, which sees the press before any view, asks `shouldClearNow()`
// and, when it answers true and the press is outside every block container, posts
// `clearAll` with the user info `scopeKey` = the scope's raw value.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"

#include <string_view>

namespace tolvin::desktop {

class BlockSelectionClearCoordinator {
public:
    BlockSelectionClearCoordinator() = delete;

    static inline const NotificationName clearAll { "blockSelectionClearAll" };
    static constexpr std::string_view scopeKey = "scope";

    // The next `shouldClearNow()` answers false. Main thread only.
    static void suppressOnce();
    // False once after `suppressOnce()`, true otherwise.
    static bool shouldClearNow();

private:
    static inline bool s_suppressNext = false;
};

} // namespace tolvin::desktop
