// The platform tables of the desktop: keys, clipboard types, user strings and text offsets.
#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Kit/KeyTable.hpp"
#include "Model/Kit/TextOffsets.hpp"
#include "Model/Kit/UserStrings.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvin::desktop;
using ::testing::ElementsAre;

// Covers both directions of the table: from a key value to its key code, and from a code to the
// values that produce it. One code may own several values, but a value belongs to at most one
// code.
TEST(KeyTable, EveryKeyCodeMatchesItsKeysAndModifiersTranslate)
{
    EXPECT_TRUE(KeyTable::matches(KeyCode::a, 0x061));
    EXPECT_TRUE(KeyTable::matches(KeyCode::a, 0x041)) << "Shift+A reports the capital";
    EXPECT_TRUE(KeyTable::matches(KeyCode::equal, 0x02b)) << "\"+\" is the shifted \"=\" key";
    EXPECT_TRUE(KeyTable::matches(KeyCode::returnKey, 0xff0d));
    EXPECT_FALSE(KeyTable::matches(KeyCode::returnKey, 0xff8d)) << "keypad Enter is a key code of its own";
    EXPECT_EQ(KeyTable::keyCode(0xff8d), KeyCode::keypadEnter);
    // With Shift held, the Tab key reports this separate value, so it has to lead to the same code
    // as plain Tab.
    EXPECT_EQ(KeyTable::keyCode(0xfe20), KeyCode::tab);
    EXPECT_EQ(KeyTable::keyCode(0xff08), KeyCode::deleteBackward);
    EXPECT_EQ(KeyTable::keyCode(0xffff), KeyCode::forwardDelete);
    EXPECT_EQ(KeyTable::keyCode(0x07a), std::nullopt) << "z is named by no shortcut";

    // No key value stands for two key codes.
    for (uint16_t code = 0; code < 128; ++code) {
        // Each listed value is looked up again and has to return the code it came from. If two
        // codes shared a value, the lookup could match only one of them and the other would fail
        // here.
        for (const uint32_t keyval : KeyTable::keyvals(static_cast<KeyCode>(code)))
            EXPECT_EQ(KeyTable::keyCode(keyval), static_cast<KeyCode>(code)) << code;
    }

    // Bit 2 is Control and bit 0 is Shift in a GDK state. Control plays the part of the command
    // modifier, and bit 3, Alt, that of option.
    const uint32_t ctrlShift = (1u << 2) | (1u << 0);
    EXPECT_EQ(ModifierFlags::fromGdkState(ctrlShift), ModifierFlags::command | ModifierFlags::shift);
    EXPECT_EQ(ModifierFlags::fromGdkState(1u << 3), ModifierFlags::option);
    // The same pair is translated back, so the two functions have to agree on the bits.
    EXPECT_EQ(ModifierFlags::toGdkState(ModifierFlags::command | ModifierFlags::shift), ctrlShift);
}

TEST(KeyTable, ShortcutsMatchTheKeyWhateverTheLayoutTypes)
{
    // The first three are key values, that is, the characters typed. The last two are hardware key
    // codes, which name a place on the keyboard whatever the layout.
    constexpr uint32_t cyrillicEf = 0x6c6, cyrillicEfCapital = 0x6e6, agrave = 0x0e0, keyA = 38, keyDigit0 = 19;
    const uint32_t command = ModifierFlags::command;
    const uint32_t us[] = { 0x061 };
    const uint32_t cyrillicOnly[] = { cyrillicEf };
    const uint32_t cyrillicThenUs[] = { cyrillicEf, 0x061 };
    struct Case {
        const char* what;
        uint32_t keyval;
        uint32_t flags;
        uint32_t keycode;
        // Lists what the same key yields in each group of the layout. The span does not own its
        // values, so the arrays above have to outlive the table.
        std::span<const uint32_t> groups;
        uint32_t expected;
    };
    // With command held, a Latin value from the layout's groups is used first, and the key's place
    // on the keyboard when there is none. Cyrillic 0x6c6 on key code 38 thus becomes 0x061, "a".
    // Without command the typed value is kept, as it is when the place belongs to no shortcut.
    const Case cases[] = {
        { "a Latin key stays itself", 0x061, command, keyA, us, 0x061 },
        { "a second, Latin group of the layout", cyrillicEf, command, keyA, cyrillicThenUs, 0x061 },
        { "a layout with no Latin group: the key's place", cyrillicEf, command, keyA, cyrillicOnly, 0x061 },
        { "Shift changes nothing", cyrillicEfCapital, command | ModifierFlags::shift, keyA, cyrillicOnly, 0x061 },
        { "AZERTY's 0 key types \"à\"", agrave, command, keyDigit0, std::span<const uint32_t>(), 0x030 },
        { "typing without a shortcut modifier keeps the character", cyrillicEf, 0, keyA, cyrillicOnly, cyrillicEf },
        { "a key no shortcut names stays itself", cyrillicEf, command, 52, cyrillicOnly, cyrillicEf },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyTable::shortcutKeyval(c.keyval, c.flags, c.keycode, c.groups), c.expected) << c.what;
}

TEST(KeyTable, HintsReadCtrl)
{
    struct Case {
        const char* symbols;
        const char* hint;
    };
    // Command becomes Ctrl, option becomes Alt and the control symbol becomes Super. The order is
    // set by the hint and not by the symbols: Shift comes before Ctrl, and Alt and Super follow
    // it, so option-command-0 reads "Ctrl+Alt+0". Spaces between the symbols and the key are
    // dropped, and a key that is itself "+" is kept, which gives "Ctrl++".
    const Case cases[] = {
        { "\u2318F", "Ctrl+F" },
        { "\u21e7\u2318F", "Shift+Ctrl+F" },
        { "\u2318 +", "Ctrl++" },
        { "\u2318 \u2212", "Ctrl+\u2212" },
        { "\u2325\u23180", "Ctrl+Alt+0" },
        { "\u2303\u2318Q", "Ctrl+Super+Q" },
        { "Esc", "Esc" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyTable::hintFromSymbols(c.symbols), c.hint) << c.symbols;
    // The same wording comes from flags and a key, so hints built either way look alike.
    EXPECT_EQ(KeyTable::hint(ModifierFlags::command, "S"), "Ctrl+S");
}

TEST(ClipboardTypes, OwnTypesStayVerbatimAndPlatformTypesBecomeMime)
{
    EXPECT_THAT(ClipboardTypes::mimeTypes("com.tolvin.canvas-cards"), ElementsAre("com.tolvin.canvas-cards"));
    EXPECT_THAT(ClipboardTypes::mimeTypes("com.tolvin.link-card-image-drag-url"), ElementsAre("com.tolvin.link-card-image-drag-url"));
    EXPECT_THAT(ClipboardTypes::mimeTypes("public.file-url"), ElementsAre("text/uri-list"));
    // One platform type may become several MIME types. Their order is part of the result, with the
    // explicit charset before the plain form.
    EXPECT_THAT(ClipboardTypes::mimeTypes("public.utf8-plain-text"), ElementsAre("text/plain;charset=utf-8", "text/plain"));
    EXPECT_THAT(ClipboardTypes::mimeTypes("public.png"), ElementsAre("image/png"));
    EXPECT_THAT(ClipboardTypes::mimeTypes("public.jpeg"), ElementsAre("image/jpeg"));
    // An empty list means there is no counterpart. A rich text type without a match and a wholly
    // unknown type are treated alike, and neither is passed on under its own name.
    EXPECT_THAT(ClipboardTypes::mimeTypes("com.apple.flat-rtfd"), ElementsAre());
    EXPECT_THAT(ClipboardTypes::mimeTypes("com.example.unknown"), ElementsAre());
}

TEST(UserStrings, FinderBecomesTheFileManager)
{
    EXPECT_EQ(UserStrings::localized("Show in Finder"), "Show in File Manager");
    EXPECT_EQ(UserStrings::localized("Reveal in Finder"), "Reveal in File Manager");
    // Texts that do not mention the Finder come back unchanged.
    EXPECT_EQ(UserStrings::localized("Move to Trash"), "Move to Trash");
    EXPECT_EQ(UserStrings::platformName, "linux");
}

TEST(TextOffsets, UTF16AndCharacterOffsetsTable)
{
    // "a" (1 unit), "é" (1 unit, 2 bytes), "😀" (2 units, 4 bytes), "b".
    const std::string text = "a\u00e9\U0001F600b";
    // The emoji is one character but two UTF-16 units, which is why the counts are 4 and 5.
    EXPECT_EQ(TextOffsets::characterCount(text), 4u);
    EXPECT_EQ(TextOffsets::utf16Length(text), 5u);
    struct Case {
        size_t utf16;
        size_t character;
    };
    // In UTF-16 units "a" starts at 0, "é" at 1, the emoji at 2 and "b" at 4. Offset 3 falls
    // between the emoji's two units and goes back to its start, character 2. An offset past the
    // end, such as 99, stops at 4.
    const Case toCharacter[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 99, 4 } };
    for (const auto& c : toCharacter)
        EXPECT_EQ(TextOffsets::characterOffset(text, c.utf16), c.character) << c.utf16;
    // The way back has no entry for unit 3, because no character starts there. Character 99 stops
    // at the end of the text, unit 5.
    const Case toUTF16[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 4, 3 }, { 5, 4 }, { 5, 99 } };
    for (const auto& c : toUTF16)
        EXPECT_EQ(TextOffsets::utf16Offset(text, c.character), c.utf16) << c.character;
    // The three characters before "b" take 1 + 2 + 4 = 7 bytes.
    EXPECT_EQ(TextOffsets::byteOffset(text, 3), 7u);

    // A range cut through the emoji's pair widens to the whole character.
    EXPECT_EQ(TextOffsets::characterRange(text, { 3, 1 }), (TextOffsets::Range { 2, 1 }));
    // Units 1 and 2 are "é" and the first half of the emoji. The end of the range widens as well,
    // which gives two characters.
    EXPECT_EQ(TextOffsets::characterRange(text, { 1, 2 }), (TextOffsets::Range { 1, 2 }));
    // The largest possible length stands for "to the end" and is cut down to the 4 characters
    // there are.
    EXPECT_EQ(TextOffsets::characterRange(text, { 0, static_cast<size_t>(-1) }), (TextOffsets::Range { 0, 4 }));
    // The emoji and "b" are two characters but 2 + 1 = 3 units.
    EXPECT_EQ(TextOffsets::utf16Range(text, { 2, 2 }), (TextOffsets::Range { 2, 3 }));

    // A stray byte counts as one character of one unit.
    const std::string broken = "a\xff" "b\xe2\x82";
    // The five bytes count one by one: "a", the stray 0xff, "b", and the two bytes of a three-byte
    // sequence that was cut short. The unfinished sequence is not merged into a single character.
    EXPECT_EQ(TextOffsets::characterCount(broken), 5u);
    EXPECT_EQ(TextOffsets::utf16Length(broken), 5u);
}
