// The key table's values are written as numbers so that the model needs no GDK header;
// here they are held to GDK's own constants.
#include "Model/Kit/KeyTable.hpp"

#include <gdk/gdk.h>

namespace tolvin::desktop {

// These are compile-time checks: a mismatch stops the build and nothing runs. The masks are
// compared through the model's own names, so a wrong value there is caught directly.
static_assert(ModifierFlags::gdkShiftMask == GDK_SHIFT_MASK);
static_assert(ModifierFlags::gdkControlMask == GDK_CONTROL_MASK);
static_assert(ModifierFlags::gdkAltMask == GDK_ALT_MASK);
static_assert(ModifierFlags::gdkSuperMask == GDK_SUPER_MASK);

// The key values are repeated as literals, not read from the key table. A number changed in the
// table alone goes unnoticed here, so change both. Letter case gives different values: a is 0x061,
// A is 0x041.
static_assert(GDK_KEY_a == 0x061 && GDK_KEY_A == 0x041 && GDK_KEY_equal == 0x03d && GDK_KEY_plus == 0x02b);
static_assert(GDK_KEY_KP_Add == 0xffab && GDK_KEY_minus == 0x02d && GDK_KEY_underscore == 0x05f && GDK_KEY_KP_Subtract == 0xffad);
static_assert(GDK_KEY_0 == 0x030 && GDK_KEY_KP_0 == 0xffb0 && GDK_KEY_parenright == 0x029);
static_assert(GDK_KEY_Return == 0xff0d && GDK_KEY_KP_Enter == 0xff8d && GDK_KEY_slash == 0x02f && GDK_KEY_question == 0x03f);
// Shift+Tab commonly arrives as ISO_Left_Tab rather than Tab.
static_assert(GDK_KEY_KP_Divide == 0xffaf && GDK_KEY_Tab == 0xff09 && GDK_KEY_ISO_Left_Tab == 0xfe20 && GDK_KEY_space == 0x020);
static_assert(GDK_KEY_BackSpace == 0xff08 && GDK_KEY_Escape == 0xff1b && GDK_KEY_Delete == 0xffff && GDK_KEY_KP_Delete == 0xff9f);
static_assert(GDK_KEY_Left == 0xff51 && GDK_KEY_Up == 0xff52 && GDK_KEY_Right == 0xff53 && GDK_KEY_Down == 0xff54);
// The keypad's arrows have values of their own, apart from those above.
static_assert(GDK_KEY_KP_Left == 0xff96 && GDK_KEY_KP_Up == 0xff97 && GDK_KEY_KP_Right == 0xff98 && GDK_KEY_KP_Down == 0xff99);
static_assert(GDK_KEY_d == 0x064 && GDK_KEY_g == 0x067 && GDK_KEY_c == 0x063 && GDK_KEY_v == 0x076 && GDK_KEY_b == 0x062 && GDK_KEY_i == 0x069);
static_assert(GDK_KEY_x == 0x078 && GDK_KEY_X == 0x058);

} // namespace tolvin::desktop
