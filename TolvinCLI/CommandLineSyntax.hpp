// The one option parser of the `tolvin` commands: each command declares the words it
// takes (a leading word, free words, flags, options with a value, help), and the parser
// reads the words left to right against that declaration. The first word it cannot use
// is the error; an option that takes a value takes the next word, whatever it is; a
// repeated option keeps its last value. There is no "--name=value" form.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Prints a help text, as JSON when asked.
using HelpPrinter = std::function<void(bool asJSON)>;

struct CommandOption {
    enum class Kind {
        // Given or not.
        flag,
        // Takes the next word as its value.
        value,
        // Prints the command's help at once, as JSON when any word of the command is
        // "--json", and ends the run successfully (TolvinCLIError::helpPrinted).
        help,
        // Given or not; the words after it are not read.
        last,
    };

    // The first name is the one the command asks the parse for.
    std::vector<std::string_view> names;
    Kind kind = Kind::flag;
    // For a value: the error when no word follows, or when `accepts` refuses the word.
    std::string missingValueMessage {};
    bool (*accepts)(std::string_view word) = nullptr;
};

struct CommandSyntax {
    // When set, the first word names what the command works on: without it, or when it
    // begins with "-", the command fails with this message.
    std::optional<std::string> leadingWordMessage {};
    // How many words that name no option and do not begin with "-" may come anywhere,
    // and the message for one more.
    size_t freeWordLimit = 0;
    std::string tooManyFreeWordsMessage {};
    std::vector<CommandOption> options {};
    // The message for any other word; "Unknown option: " and the word when absent.
    std::optional<std::string> unexpectedWordMessage {};
};

// What the parser made of a command's words.
class ParsedArguments {
public:
    // The leading word, when the syntax has one.
    const std::string& leadingWord() const { return m_leadingWord; }
    const std::vector<std::string>& freeWords() const { return m_freeWords; }
    // Whether the option (named by its first name) was given.
    bool has(std::string_view option) const;
    // The option's last value.
    std::optional<std::string> value(std::string_view option) const;
    // Whether any of the command's words, values included, is `word`.
    bool anyWordIs(std::string_view word) const;

    // Reads `words` against `syntax`. Throws TolvinCLIError::invalidArguments for the first
    // word that does not fit, and TolvinCLIError::helpPrinted after calling `help` for a
    // help option.
    static ParsedArguments parse(const CommandSyntax& syntax, const std::vector<std::string>& words, const HelpPrinter& help);

private:
    std::vector<std::string> m_words;
    std::string m_leadingWord;
    std::vector<std::string> m_freeWords;
    // Option (first name) and value, in the order given; flags have no value.
    std::vector<std::pair<std::string_view, std::optional<std::string>>> m_given;
};

} // namespace tolvin
