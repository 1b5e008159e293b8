/*
 * Sorts a command's words into a leading word, free words and given options. parse() makes one
 * pass and throws at the first word that does not fit; has() and value() then search the list of
 * given options, where each stands under its first name whichever name was typed.
 */
#include "TolvinCLI/CommandLineSyntax.hpp"

#include "TolvinCLI/EchoedInput.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"

#include <algorithm>

namespace tolvin {

namespace {

const CommandOption* optionNamed(const CommandSyntax& syntax, std::string_view word)
{
    for (const auto& option : syntax.options) {
        if (std::find(option.names.begin(), option.names.end(), word) != option.names.end())
            return &option;
    }
    return nullptr;
}

[[noreturn]] void refuse(const CommandSyntax& syntax, const std::string& word)
{
    if (syntax.unexpectedWordMessage)
        throw TolvinCLIError::invalidArguments(*syntax.unexpectedWordMessage);
    throw TolvinCLIError::invalidArguments("Unknown option: " + EchoedInput::shortened(word));
}

} // namespace

bool ParsedArguments::has(std::string_view option) const
{
    return std::any_of(m_given.begin(), m_given.end(), [&](const auto& given) { return given.first == option; });
}

// Searches from the end, so the last value wins. A flag that was given also yields nothing here;
// has() tells it from an absent one.
std::optional<std::string> ParsedArguments::value(std::string_view option) const
{
    for (auto given = m_given.rbegin(); given != m_given.rend(); ++given) {
        if (given->first == option)
            return given->second;
    }
    return std::nullopt;
}

bool ParsedArguments::anyWordIs(std::string_view word) const
{
    return std::find(m_words.begin(), m_words.end(), word) != m_words.end();
}

ParsedArguments ParsedArguments::parse(const CommandSyntax& syntax, const std::vector<std::string>& words, const HelpPrinter& help)
{
    ParsedArguments parsed;
    // Kept whole before the pass, so that help sees a "--json" that comes after it.
    parsed.m_words = words;
    size_t index = 0;
    if (syntax.leadingWordMessage) {
        if (words.empty() || words.front().starts_with("-"))
            throw TolvinCLIError::invalidArguments(*syntax.leadingWordMessage);
        parsed.m_leadingWord = words.front();
        index = 1;
    }
    for (; index < words.size(); ++index) {
        const std::string& word = words[index];
        const CommandOption* option = optionNamed(syntax, word);
        if (!option) {
            // With a limit of 0 a free word is refused like an unknown option, not with the
            // message for too many.
            if (word.starts_with("-") || syntax.freeWordLimit == 0)
                refuse(syntax, word);
            if (parsed.m_freeWords.size() == syntax.freeWordLimit)
                throw TolvinCLIError::invalidArguments(syntax.tooManyFreeWordsMessage);
            parsed.m_freeWords.push_back(word);
            continue;
        }
        // A view, not a copy: the text of the names must outlive the parsed result.
        const std::string_view name = option->names.front();
        switch (option->kind) {
        case CommandOption::Kind::flag:
            parsed.m_given.emplace_back(name, std::nullopt);
            break;
        case CommandOption::Kind::value:
            // The next word is consumed even if it names an option: in "--project --json",
            // "--json" becomes the path unless `accepts` refuses it.
            if (index + 1 >= words.size() || (option->accepts && !option->accepts(words[index + 1])))
                throw TolvinCLIError::invalidArguments(option->missingValueMessage);
            parsed.m_given.emplace_back(name, words[++index]);
            break;
        case CommandOption::Kind::help:
            if (help)
                help(parsed.anyWordIs("--json"));
            // Thrown even without a printer, so parsing never goes on past a help option.
            throw TolvinCLIError::helpPrinted();
        case CommandOption::Kind::last:
            parsed.m_given.emplace_back(name, std::nullopt);
            return parsed;
        }
    }
    return parsed;
}

} // namespace tolvin
