/*
 * Builds the planner's system prompt from a bundled template whose slots are filled according to
 * the multimodal flag and the current date. build fetches the template, which bundledTemplate
 * loads once and keeps for the process, and passes it to render. render replaces the slots line by
 * line and throws unless each was met exactly once. The mode line and both rule blocks are chosen
 * by the same flag, so their instructions agree with each other.
 */
#include "Agent/Runner/PlannerSystemPrompt.hpp"

#include "Platform/FileSystem.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <mutex>

namespace tolvin {

namespace {

std::optional<std::filesystem::path> bundledResource(std::string_view path)
{
    return TolvinCoreResourceLocator::resourceURL(path, {});
}

// Yields one more line than there are line feeds, so an empty text gives one empty line and
// joining with line feeds restores the input. The views point into the text, which must outlive
// them.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// A template edit that drops or doubles a slot thus fails with an error instead of giving a prompt
// with missing or repeated rules.
void requireOnce(size_t count, std::string_view slot)
{
    if (count != 1)
        throw PlannerSystemPromptError("The planner system prompt must hold " + std::string(slot) + " exactly once.");
}

} // namespace

std::string PlannerSystemPrompt::build(bool multimodalEnabled, std::string_view currentDate)
{
    return render(bundledTemplate(), multimodalEnabled, currentDate);
}

std::string PlannerSystemPrompt::bundledTemplate()
{
    static std::mutex mutex;
    static std::optional<std::string> text;
    // Held during the load too, so callers arriving together read the file once. If loadTemplate
    // throws, the text stays unset and the next call tries again.
    const std::lock_guard lock(mutex);
    if (!text)
        text = loadTemplate(bundledResource);
    return *text;
}

// Takes the lookup as an argument, so the template can come from somewhere other than the bundle.
// A missing file and a failed read both surface as PlannerSystemPromptError.
std::string PlannerSystemPrompt::loadTemplate(const ResourceLookup& lookup)
{
    const auto file = lookup(resourcePath);
    if (!file)
        throw PlannerSystemPromptError("The planner system prompt resource " + std::string(resourcePath) + " was not found.");
    std::string text;
    try {
        text = FileSystem::readFile(*file);
    } catch (const std::exception& error) {
        throw PlannerSystemPromptError("The planner system prompt could not be read: " + std::string(error.what()));
    }
    // Text files end with a line feed; the prompt ends with its date line.
    if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

std::string PlannerSystemPrompt::render(std::string_view templateText, bool multimodalEnabled, std::string_view currentDate)
{
    size_t modeLines = 0, blockALines = 0, blockBLines = 0, dateSlots = 0;
    std::vector<std::string> lines;
    for (auto line : splitLines(templateText)) {
        // The mode and block slots must be the whole line. With a trailing space the line would
        // pass through as ordinary text, leaving the count at 0 and making requireOnce throw
        // below. The date slot, in contrast, may stand inside a line, whose text on either side is
        // kept.
        if (line == modeLineSlot) {
            ++modeLines;
            lines.push_back(modeLine(multimodalEnabled));
        } else if (line == blockASlot) {
            ++blockALines;
            // The two calls may supply one iterator pair only because blockA returns a reference
            // to the same static vector each time; returned by value, the iterators would belong
            // to different vectors.
            lines.insert(lines.end(), blockA(multimodalEnabled).begin(), blockA(multimodalEnabled).end());
        } else if (line == blockBSlot) {
            ++blockBLines;
            lines.insert(lines.end(), blockB(multimodalEnabled).begin(), blockB(multimodalEnabled).end());
        } else if (auto slot = line.find(dateSlot); slot != std::string_view::npos) {
            ++dateSlots;
            lines.push_back(std::string(line.substr(0, slot)) + std::string(currentDate) + std::string(line.substr(slot + dateSlot.size())));
        } else {
            lines.emplace_back(line);
        }
    }
    // Checked after the loop, since only then are the counts final.
    requireOnce(modeLines, modeLineSlot);
    requireOnce(blockALines, blockASlot);
    requireOnce(blockBLines, blockBSlot);
    requireOnce(dateSlots, dateSlot);

    std::string prompt;
    // The line feed goes before each line but the first, so none is added at the end.
    for (size_t i = 0; i < lines.size(); ++i)
        prompt += (i == 0 ? "" : "\n") + lines[i];
    return prompt;
}

// PlannerPromptBuilder::userPrompt states the mode as well, from its own configuration, so the
// flag given here has to match that one or the two prompts contradict each other.
std::string PlannerSystemPrompt::modeLine(bool multimodalEnabled)
{
    return multimodalEnabled ? "Planner multimodal mode for this run: enabled." : "Planner multimodal mode for this run: disabled.";
}

// Function-local statics are built once, on first use, and last until the program ends, so the
// returned reference stays valid. The lists differ in length, six lines against four, which render
// allows for by inserting a range.
const std::vector<std::string>& PlannerSystemPrompt::blockA(bool multimodalEnabled)
{
    static const std::vector<std::string> enabled {
        "- Multimodal mode is enabled for this run. Tool outputs that declare media_output_paths are attached automatically as image parts in subsequent planner turns.",
        "- If planner input already includes image parts, inspect those images natively first.",
        "- In multimodal mode, visual interpretation via analyze_image is disabled for this run; inspect attached image parts natively.",
        "- For selected-card visual tasks (for example \"look at these icons\", \"describe each selected image\", \"compare selected visuals\"), treat selected image references as required inspection targets and inspect them natively from attached image parts before answering.",
        "- If selected-image coverage is incomplete in the current turn, continue native inspection in additional turns by fetching the next image subset.",
        "- For image tasks that arrive without attached image parts, fetch/capture the sources first (for example get_card_content/screenshot/focus_card), then inspect natively on the next turn.",
    };
    static const std::vector<std::string> disabled {
        "- Multimodal mode is disabled for this run. Planner will not receive image parts for native inspection.",
        "- For image content understanding or visual QA interpretation, use analyze_image with image_urls.",
        "- For multi-image candidate validation that requires separate extracted artifacts per image, prefer parallel analyze_image calls (tool_call_mode=parallel).",
        "- If no image source is available, ask for one.",
    };
    return multimodalEnabled ? enabled : disabled;
}

// The two variants give opposite orders about analyze_image after a screenshot: enabled keeps it
// out of routine checks, disabled calls for it in the next step. Passing a different flag here
// than to blockA would mix the two.
const std::vector<std::string>& PlannerSystemPrompt::blockB(bool multimodalEnabled)
{
    static const std::vector<std::string> enabled {
        "- NEVER include analyze_image in the same step as screenshot for routine QA; end the step after screenshot and inspect natively in the next planner turn.",
        "- Multimodal-first contract: for routine board/slide/image QA, use tool calls only to capture/fetch visuals (for example screenshot/get_card_content), then inspect those attached image parts in the following planner turn without analyze_image.",
    };
    static const std::vector<std::string> disabled {
        "- With multimodal disabled, use a two-step fallback for screenshot QA: step A capture screenshot; step B call analyze_image in the next planner step using the returned image_path.",
    };
    return multimodalEnabled ? enabled : disabled;
}

} // namespace tolvin
