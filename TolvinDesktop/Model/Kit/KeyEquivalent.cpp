/*
 * Decides whether a key press is one a handler wants: a named key is looked up in `KeyTable` by
 * key value, a character is compared directly, and a character set asks its stored rule.
 */
#include "Model/Kit/KeyEquivalent.hpp"

namespace tolvin::desktop {

namespace {

// Folds A to Z only; letters such as "É" must match exactly.
char32_t asciiLower(char32_t character)
{
    return character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character;
}

} // namespace

bool KeyEquivalent::matches(uint32_t keyval, char32_t character) const
{
    if (const KeyCode* code = std::get_if<KeyCode>(&m_key))
        return KeyTable::matches(*code, keyval);
    const char32_t wanted = std::get<char32_t>(m_key);
    return character != 0 && (character == wanted || asciiLower(character) == asciiLower(wanted));
}

CharacterSet CharacterSet::of(std::u32string_view characters)
{
    // The rule keeps its own copy, so the caller's view may end.
    return CharacterSet([members = std::u32string(characters)](char32_t character) {
        return members.find(character) != std::u32string::npos;
    });
}

CharacterSet CharacterSet::matching(std::function<bool(char32_t)> rule)
{
    return CharacterSet(std::move(rule));
}

} // namespace tolvin::desktop
