// The registry's side of editing a card's page in place: the editing state of each card
// as the page's events move it, the calls into the page's editor, and the canvas keys.

#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardImageReplacement.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistryEntry.hpp"

#include "Platform/Executor.hpp"

namespace tolvin::desktop {

namespace {

// The guard makes a call do nothing in a page that has no editor object. With editorCall,
// "enable(true)" becomes "window.TolvinInlineTextEdit &&
// window.TolvinInlineTextEdit.enable(true);".
constexpr std::string_view editorGuard = "window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.";

// The call is pasted in unescaped, so text arguments must go through quoted first.
std::string editorCall(std::string_view call)
{
    return std::string(editorGuard) + std::string(call) + ";";
}

std::string quoted(std::string_view text)
{
    return "\"" + inlineEditScriptEscaped(text) + "\"";
}

} // namespace

// The result is dropped, so a caller does not learn here whether the script worked. Changes in the
// page come back through handleInlineTextEditEvent.
void HTMLCardRuntimeRegistry::evaluateInlineTextEditJavaScript(const std::string& script, PageView& webView) const
{
    webView.evaluateJavaScript(script, [](auto) { });
}

void HTMLCardRuntimeRegistry::postInlineEditStateChanged(const Uuid& cardId)
{
    m_notifications.post(CanvasNotifications::htmlCardInlineEditStateChanged, nullptr, { { CanvasNotifications::Key::cardId, cardId } });
}

// Enabling a card that is already selecting or editing keeps its mode and block, since just the
// disabled mode is moved to selecting. Disabling discards the mode, the block and the selected
// element's details. The page is told in both cases, and listeners are notified last, when the
// entry already holds the new values.
void HTMLCardRuntimeRegistry::setInlineTextEditEnabled(const Uuid& cardId, bool enabled)
{
    Entry* found = entry(cardId);
    if (!found)
        return;
    found->inlineTextEditEnabled = enabled;
    if (!enabled)
        found->inlineTextEditState = HTMLInlineTextEditState::disabled();
    else if (found->inlineTextEditState.mode == HTMLInlineTextEditState::Mode::disabled)
        found->inlineTextEditState = HTMLInlineTextEditState::selecting();
    evaluateInlineTextEditJavaScript(editorCall(enabled ? "enable(true)" : "enable(false)"), *found->webView);
    if (!enabled) {
        found->selectedElementTag.reset();
        found->selectedElementStyles.reset();
    }
    postInlineEditStateChanged(cardId);
}

// The entry is moved on at once instead of waiting for the page to answer. From editing, just the
// mode changes: a card editing block "b1" goes back to selecting with "b1" still selected, so
// hasInlineSelection becomes true again.
void HTMLCardRuntimeRegistry::cancelInlineTextEdit(const Uuid& cardId)
{
    Entry* found = entry(cardId);
    if (!found)
        return;
    evaluateInlineTextEditJavaScript(editorCall("cancelCurrentEdit()"), *found->webView);
    HTMLInlineTextEditState& state = found->inlineTextEditState;
    if (!found->inlineTextEditEnabled)
        state = HTMLInlineTextEditState::disabled();
    else if (state.mode == HTMLInlineTextEditState::Mode::editing)
        state.mode = HTMLInlineTextEditState::Mode::selecting;
    else if (state.mode == HTMLInlineTextEditState::Mode::disabled)
        state = HTMLInlineTextEditState::selecting();
}

// The page picks the block from its own selection, and the call is ignored while editing is off.
// The entry is not touched here; it follows when the page reports an event.
void HTMLCardRuntimeRegistry::deleteInlineSelection(const Uuid& cardId)
{
    if (Entry* found = entry(cardId); found && found->inlineTextEditEnabled)
        evaluateInlineTextEditJavaScript(editorCall("deleteSelectedBlock()"), *found->webView);
}

void HTMLCardRuntimeRegistry::hideInlineSelection(const Uuid& cardId)
{
    if (Entry* found = entry(cardId); found && found->inlineTextEditEnabled)
        evaluateInlineTextEditJavaScript(editorCall("hideSelectedBlock()"), *found->webView);
}

void HTMLCardRuntimeRegistry::beginInlineSelectionEdit(const Uuid& cardId)
{
    if (Entry* found = entry(cardId); found && found->inlineTextEditEnabled)
        evaluateInlineTextEditJavaScript(editorCall("beginSelectedEdit()"), *found->webView);
}

// Both strings are escaped and quoted because they end up inside script source, where a quote in a
// value would otherwise end the argument early.
void HTMLCardRuntimeRegistry::applyStyleChange(const Uuid& cardId, std::string_view property, std::string_view value)
{
    if (Entry* found = entry(cardId); found && found->inlineTextEditEnabled)
        evaluateInlineTextEditJavaScript(editorCall("applyStyle(" + quoted(property) + ", " + quoted(value) + ")"), *found->webView);
}

// Unlike the selection commands, this works while editing is off, for example when an image is
// replaced from a menu.
void HTMLCardRuntimeRegistry::replaceImageSrc(const Uuid& cardId, std::string_view blockId, std::string_view newSrc)
{
    Entry* found = entry(cardId);
    if (!found)
        return;
    // The block is recorded before the script is sent, so the page's commit finds it there.
    // Without the record, handleInlineTextEditEvent would strip the updated HTML from a commit
    // that arrives while editing is off.
    found->pendingImageReplacements.insert(std::string(blockId));
    evaluateInlineTextEditJavaScript(editorCall("replaceImageSrc(" + quoted(blockId) + ", " + quoted(newSrc) + ")"), *found->webView);
}

// True means the page was asked to swap the image, not that it has done so.
bool HTMLCardRuntimeRegistry::replaceImageWithFile(const Uuid& cardId, const std::string& blockId, const std::string& projectPath,
    const std::filesystem::path& chosenFile)
{
    // The card and project are checked before the import, so a request that cannot be carried out
    // does not bring a file into the project.
    if (projectPath.empty() || !entry(cardId))
        return false;
    const auto url = HTMLCardImageReplacement::importedResourceURL(chosenFile, projectPath);
    if (!url)
        return false;
    replaceImageSrc(cardId, blockId, *url);
    return true;
}

// This is false while a block's text is being edited, even though a block is set then.
// handleCanvasShortcut relies on that to leave Return and the delete keys to the text.
bool HTMLCardRuntimeRegistry::hasInlineSelection(const Uuid& cardId) const
{
    const Entry* found = entry(cardId);
    return found && found->inlineTextEditState.mode == HTMLInlineTextEditState::Mode::selecting && found->inlineTextEditState.blockId;
}

// The state is returned as a copy, and a card with no entry reads as disabled, so callers need no
// separate check.
HTMLInlineTextEditState HTMLCardRuntimeRegistry::inlineTextEditState(const Uuid& cardId) const
{
    const Entry* found = entry(cardId);
    return found ? found->inlineTextEditState : HTMLInlineTextEditState::disabled();
}

bool HTMLCardRuntimeRegistry::isInlineTextEditEnabled(const Uuid& cardId) const
{
    const Entry* found = entry(cardId);
    return found && found->inlineTextEditEnabled;
}

std::optional<std::string> HTMLCardRuntimeRegistry::selectedElementTag(const Uuid& cardId) const
{
    const Entry* found = entry(cardId);
    return found ? found->selectedElementTag : std::nullopt;
}

std::optional<HTMLElementStyles> HTMLCardRuntimeRegistry::selectedElementStyles(const Uuid& cardId) const
{
    const Entry* found = entry(cardId);
    return found ? found->selectedElementStyles : std::nullopt;
}

std::optional<std::string> HTMLCardRuntimeRegistry::inlineTextEditErrorMessage(const Uuid& cardId) const
{
    const Entry* found = entry(cardId);
    return found ? found->inlineTextEditErrorMessage : std::nullopt;
}

// A card has one observer, and setting another replaces it. The card needs no entry at this point,
// but events reach the observer only once it has one.
void HTMLCardRuntimeRegistry::setInlineTextEditObserver(InlineTextEditObserver observer, const Uuid& cardId)
{
    m_inlineTextEditObservers.insert_or_assign(cardId, std::move(observer));
}

void HTMLCardRuntimeRegistry::clearInlineTextEditObserver(const Uuid& cardId)
{
    m_inlineTextEditObservers.erase(cardId);
}

// The entry is updated first, then the observer is called, then the notification is posted, so
// both see the new state. An event for a card with no entry is dropped.
void HTMLCardRuntimeRegistry::handleInlineTextEditEvent(const Uuid& cardId, const HTMLInlineTextEditPayload& payload)
{
    Entry* found = entry(cardId);
    if (!found)
        return;
    using Type = HTMLInlineTextEditEventType;
    // Both values are taken before the switch, because a desync error overwrites them and the
    // steps after it still need to know how things stood.
    const bool enabled = found->inlineTextEditEnabled;
    const HTMLInlineTextEditState old = found->inlineTextEditState;
    HTMLInlineTextEditState& state = found->inlineTextEditState;
    // Outside edit mode the page's events cannot turn selecting on: the same selectionChanged
    // gives selecting("b1") when enabled and disabled otherwise.
    const auto selectingOrDisabled = [&](std::optional<std::string> blockId) {
        return enabled ? HTMLInlineTextEditState::selecting(std::move(blockId)) : HTMLInlineTextEditState::disabled();
    };

    switch (payload.eventType) {
    // These three events share a result: whatever they ended, the card is back to selecting the
    // reported block, or nothing if no block is given.
    case Type::selectionChanged:
    case Type::editCommitted:
    case Type::editCanceled:
        state = selectingOrDisabled(payload.blockId);
        found->selectedElementTag = payload.elementTag;
        found->selectedElementStyles = payload.elementStyles;
        break;
    case Type::editStarted:
        // An edit that names no block cannot be tracked as editing, so it falls back to selecting
        // without a block.
        state = payload.blockId ? HTMLInlineTextEditState::editing(*payload.blockId) : selectingOrDisabled(std::nullopt);
        break;
    case Type::desyncError:
        state = HTMLInlineTextEditState::disabled();
        found->inlineTextEditEnabled = false;
        found->selectedElementTag.reset();
        found->selectedElementStyles.reset();
        break;
    case Type::imageContextMenu:
        break;
    }
    // The message lasts until the next event of another kind clears it; a context menu event
    // leaves it alone.
    if (payload.eventType == Type::desyncError)
        found->inlineTextEditErrorMessage = payload.errorReason.value_or("Out of sync. Reload to re-sync.");
    else if (payload.eventType != Type::imageContextMenu)
        found->inlineTextEditErrorMessage.reset();

    // A menu request changes no editing state, so it returns before the observer and the
    // notification.
    if (payload.eventType == Type::imageContextMenu) {
        if (!payload.blockId)
            return;
        HTMLCardImageMenuRequest request {
            .cardId = cardId,
            .blockId = *payload.blockId,
            .clickPointInWebView = payload.clickPointInWebView,
            .webView = found->webView,
            .projectPath = found->descriptor.projectPath,
        };
        // The menu is shown in a later task, by which time the registry may be gone. The lifetime
        // token is therefore tested before any member is read, and the request carries its own
        // copies, including a shared pointer that keeps the web view alive.
        m_mainExecutor.post([this, lifetime = taskLifetime(), request = std::move(request)] {
            if (!lifetime.expired() && m_showImageContextMenu)
                m_showImageContextMenu(request);
        });
        return;
    }

    HTMLInlineTextEditEvent event {
        .cardId = cardId,
        .eventType = payload.eventType,
        .blockId = payload.blockId,
        .updatedHTML = payload.updatedHTML,
        .editingActive = payload.editingActive.value_or(state.mode == HTMLInlineTextEditState::Mode::editing),
        .errorReason = payload.eventType == Type::desyncError ? payload.errorReason : std::nullopt,
        .elementTag = payload.elementTag,
        .elementStyles = payload.elementStyles,
    };
    if (payload.eventType == Type::editCommitted) {
        // A page may rewrite the card's HTML only while the user edits it, or to answer
        // an image replacement the application asked for; a script's own commit is not
        // stored, so it cannot change what agents read.
        const bool wasRequested = payload.blockId && found->pendingImageReplacements.erase(*payload.blockId) > 0;
        if (!enabled && !wasRequested)
            event.updatedHTML.reset();
    }
    // A card without an observer still gets its notification below.
    if (const auto observer = m_inlineTextEditObservers.find(cardId); observer != m_inlineTextEditObservers.end()) {
        // A copy: the observer may replace itself.
        const InlineTextEditObserver notify = observer->second;
        notify(event);
    }
    postInlineEditStateChanged(cardId);
    // The page's editor is switched off just when the card was not already disabled, so a repeated
    // desync error sends no further script. The entry is looked up again because the observer or a
    // listener may have removed it, leaving the earlier pointer dangling.
    if (payload.eventType == Type::desyncError && old.mode != HTMLInlineTextEditState::Mode::disabled) {
        if (Entry* still = entry(cardId))
            evaluateInlineTextEditJavaScript(editorCall("enable(false)"), *still->webView);
    }
}

// True means the key was used here; false leaves it to the caller. With a block selected and no
// text field focused or action input visible, Command+H hides the block and returns true, while H
// alone returns false.
bool HTMLCardRuntimeRegistry::handleCanvasShortcut(const HTMLCardShortcut& shortcut)
{
    if (!shortcut.isEditingCanvas || !shortcut.editableCardId || shortcut.editableCardKind != CardKind::html)
        return false;
    const Uuid& cardId = *shortcut.editableCardId;
    // This tests one bit of the mask, so Command held together with other modifiers still counts.
    const bool command = (shortcut.modifiers & ModifierFlags::command) != 0;
    const bool isFree = !shortcut.isActionInputVisible && !shortcut.isTextFieldFocused;
    const bool blockSelected = hasInlineSelection(cardId);
    switch (shortcut.key) {
    case KeyCode::returnKey:
        // With Command, Return asks for edit mode to be toggled and needs no selected block. It is
        // declined during a text edit, so the key stays available to the editor.
        if (command) {
            if (inlineTextEditState(cardId).mode == HTMLInlineTextEditState::Mode::editing)
                return false;
            m_notifications.post(
                CanvasNotifications::htmlCardInlineTextEditToggleRequested, nullptr, { { CanvasNotifications::Key::cardId, cardId } });
            return true;
        }
        if (!isFree || !blockSelected)
            return false;
        beginInlineSelectionEdit(cardId);
        return true;
    case KeyCode::deleteBackward:
    case KeyCode::forwardDelete:
        // A focused text field or visible action input keeps the delete keys, so typing there does
        // not remove the selected block.
        if (!isFree || !blockSelected)
            return false;
        deleteInlineSelection(cardId);
        return true;
    case KeyCode::h:
        if (!command || !isFree || !blockSelected)
            return false;
        hideInlineSelection(cardId);
        return true;
    default:
        return false;
    }
}

} // namespace tolvin::desktop
