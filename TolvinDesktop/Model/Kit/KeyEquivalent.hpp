// Keys that key handlers are attached for: a named key (Return, Escape, Delete, an arrow,
// by the shortcut key codes of `KeyTable`) or a character, and sets of characters. Keys
// match by key value, as GDK reports them; the widget side turns a key value into its
// character.
#pragma once

#include "Model/Kit/KeyTable.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvin::desktop {

class KeyEquivalent {
public:
    constexpr KeyEquivalent(KeyCode key) : m_key(key) { }
    constexpr KeyEquivalent(char32_t character) : m_key(character) { }

    static constexpr KeyEquivalent returnKey() { return KeyCode::returnKey; }
    static constexpr KeyEquivalent escape() { return KeyCode::escape; }
    static constexpr KeyEquivalent deleteKey() { return KeyCode::deleteBackward; }
    static constexpr KeyEquivalent deleteForward() { return KeyCode::forwardDelete; }
    static constexpr KeyEquivalent tab() { return KeyCode::tab; }
    static constexpr KeyEquivalent space() { return KeyCode::space; }
    static constexpr KeyEquivalent upArrow() { return KeyCode::upArrow; }
    static constexpr KeyEquivalent downArrow() { return KeyCode::downArrow; }
    static constexpr KeyEquivalent leftArrow() { return KeyCode::leftArrow; }
    static constexpr KeyEquivalent rightArrow() { return KeyCode::rightArrow; }

    // A named key by its key values; a character by the pressed key's character, a
    // letter in either case (Shift and Caps Lock change the key value, not the key).
    // `character` is the key value's character, 0 when it has none.
    bool matches(uint32_t keyval, char32_t character) const;

    bool operator==(const KeyEquivalent&) const = default;

private:
    std::variant<KeyCode, char32_t> m_key;
};

// The characters a handler takes, listed or by a rule.
class CharacterSet {
public:
    static CharacterSet of(std::u32string_view characters);
    static CharacterSet matching(std::function<bool(char32_t)> rule);

    bool contains(char32_t character) const { return character != 0 && m_rule && m_rule(character); }

private:
    explicit CharacterSet(std::function<bool(char32_t)> rule) : m_rule(std::move(rule)) { }

    std::function<bool(char32_t)> m_rule;
};

} // namespace tolvin::desktop
