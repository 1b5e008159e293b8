/*
 * Builds the save panel's contents, shows it through the modal runner and turns the answer into a
 * destination and format. The list carries format ids out and back, so the same ids fill the
 * options and decode the reply.
 */
#include "Model/Services/ScreenRecording/ScreenRecordingSaveDialog.hpp"

namespace tolvin::desktop {

SavePanel ScreenRecordingSaveDialog::panel(const std::string& suggestedBaseName)
{
    // One format sets the selected entry, the proposed name and the allowed type, so the panel
    // opens with all three in agreement.
    const ScreenRecordingOutputFormat initial = ScreenRecordingOutputFormat::mp4;
    SavePanelChoice formats { .label = "Format:", .options = {}, .selected = std::string(initial.id()) };
    for (const auto value : ScreenRecordingOutputFormat::allCases()) {
        const ScreenRecordingOutputFormat format = value;
        formats.options.emplace_back(std::string(format.id()), std::string(format.displayName()));
    }
    return SavePanel { .title = "Save App Recording",
        .message = "Choose where to save the recording.",
        .prompt = "Save",
        .proposedName = initial.suggestedFileName(suggestedBaseName),
        .allowedContentTypes = { std::string(initial.contentType()) },
        .choice = std::move(formats) };
}

ScreenRecordingSaveChoice ScreenRecordingSaveDialog::choice(const SavePanelAnswer& answer)
{
    const ScreenRecordingOutputFormat format = ScreenRecordingOutputFormat::fromRawValue(answer.choice).value_or(ScreenRecordingOutputFormat::mp4);
    // The path is normalised with the format decoded above, so the extension and the exported
    // format agree.
    return { ScreenRecordingSupport::normalizedDestinationURL(answer.url, format), format };
}

Task<std::optional<ScreenRecordingSaveChoice>> ScreenRecordingSaveDialog::presentSavePanel(std::string suggestedBaseName,
    std::optional<RecordingAppWindow>)
{
    SavePanel shown = panel(suggestedBaseName);
    const std::optional<SavePanelAnswer> answer = co_await m_modalRunner.chooseSaveDestination(std::move(shown));
    // An empty path counts as a cancel, which makes the controller delete the temporary movie.
    if (!answer || answer->url.empty())
        co_return std::nullopt;
    co_return choice(*answer);
}

} // namespace tolvin::desktop
