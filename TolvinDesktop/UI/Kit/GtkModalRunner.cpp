/*
 * Shows alerts in windows built here, and folder, save and open panels in GTK's native file
 * chooser. A present method returns at once with a presentation object that owns the window or
 * chooser; the answer comes later from a GTK signal or an idle callback, and at most once.
 * Destroying the presentation takes the dialog off the screen without an answer. Alert windows
 * share with the runner a pointer to the latest alert and a list of its buttons, which file
 * choosers leave alone. Panels treat an empty list of paths as cancelled.
 */
#include "UI/Kit/GtkModalRunner.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The warning case leaves the switch, so it shares the last return with a value outside the
// enumeration.
const char* iconName(Alert::Style style)
{
    switch (style) {
    case Alert::Style::informational:
        return "dialog-information-symbolic";
    case Alert::Style::critical:
        return "dialog-error-symbolic";
    case Alert::Style::warning:
        break;
    }
    return "dialog-warning-symbolic";
}

// The first widget of `type` at or below `widget`.
GtkWidget* descendantOfType(GtkWidget* widget, GType type)
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type))
        return widget;
    // Depth first: a child's whole subtree is searched before its next sibling, so of several
    // matches the earliest in tree order wins.
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (GtkWidget* found = descendantOfType(child, type))
            return found;
    }
    return nullptr;
}

// GTK 4.8 ignores set_choice for a choice with options (its chooser widget looks for the
// combo box of GTK 3 where it made a drop-down), so the initial option is chosen in the
// drop-down of the dialog on screen: GTK's own, shown by the native chooser where no
// portal is used, titled `title` and kept above `parent`. Reading the choice works.
void selectShownOption(const std::string& title, Gtk::Window* parent, guint index)
{
    GListModel* windows = gtk_window_get_toplevels();
    GtkWidget* dialog = nullptr;
    for (guint position = 0; position < g_list_model_get_n_items(windows); ++position) {
        // The list model hands out a new reference, released at the end of each turn; `dialog` is
        // only a borrowed pointer to a window that GTK itself keeps.
        GtkWindow* window = GTK_WINDOW(g_list_model_get_item(windows, position));
        const char* shown = gtk_window_get_title(window);
        // The title may be null and is tested before the comparison. The loop does not stop at a
        // match, so the last of several matching dialogs is used.
        if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window)) && shown && title == shown
            && (!parent || gtk_window_get_transient_for(window) == parent->gobj()))
            dialog = GTK_WIDGET(window);
        g_object_unref(window);
    }
    // Does nothing when no dialog matched or when the dialog has no drop-down.
    if (GtkWidget* list = dialog ? descendantOfType(dialog, GTK_TYPE_DROP_DOWN) : nullptr)
        gtk_drop_down_set_selected(GTK_DROP_DOWN(list), index);
}

} // namespace

// One alert on screen, with or without a text field. Construction registers the window as the
// current one; respond() and the destructor withdraw it, but only while it is still the registered
// one. If alert B opens over alert A, closing A leaves B registered.
class GtkModalRunner::AlertWindow final : public ModalPresentation {
public:
    AlertWindow(const Alert& alert, const std::optional<AlertTextField>& field, Gtk::Window* parent,
        std::function<void(AlertTextAnswer)> answer, std::shared_ptr<Gtk::Window*> current,
        std::shared_ptr<std::vector<Gtk::Button*>> currentButtons)
        : m_answer(std::move(answer))
        , m_current(std::move(current))
        , m_currentButtons(std::move(currentButtons))
    {
        // Comes first because it fills m_buttons, which is then copied into the shared list.
        build(alert, field, parent);
        *m_current = &m_window;
        *m_currentButtons = m_buttons;
        m_window.present();
    }

    // Hides the window when the task that waited for it has gone without an answer.
    ~AlertWindow() override
    {
        if (*m_current == &m_window) {
            *m_current = nullptr;
            m_currentButtons->clear();
        }
        m_window.set_visible(false);
    }

private:
    void build(const Alert& alert, const std::optional<AlertTextField>& field, Gtk::Window* parent)
    {
        m_window.set_modal(true);
        m_window.set_resizable(false);
        m_window.set_title("");
        // The width starts at 420 and -1 leaves the height to the content.
        m_window.set_default_size(420, -1);
        if (parent)
            m_window.set_transient_for(*parent);

        // Managed widgets belong to the container they are put in, so the references and pointers
        // kept here are borrowed and last as long as the window's content.
        auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
        content.set_margin(24);
        auto& icon = *Gtk::make_managed<Gtk::Image>();
        icon.set_from_icon_name(iconName(alert.style));
        icon.set_pixel_size(48);
        icon.set_halign(Gtk::Align::START);
        content.append(icon);

        auto& message = *Gtk::make_managed<Gtk::Label>(alert.messageText);
        message.add_css_class("heading");
        message.set_wrap(true);
        // Limits the label's natural width, so that long text wraps instead of widening the
        // window.
        message.set_max_width_chars(48);
        message.set_xalign(0);
        content.append(message);
        if (!alert.informativeText.empty()) {
            auto& details = *Gtk::make_managed<Gtk::Label>(alert.informativeText);
            details.set_wrap(true);
            details.set_max_width_chars(48);
            details.set_xalign(0);
            content.append(details);
        }
        // Without a field m_entry stays null, which the choice of focus below and respond() both
        // test.
        if (field) {
            m_entry = Gtk::make_managed<Gtk::Entry>();
            m_entry->set_text(field->text);
            m_entry->set_placeholder_text(field->placeholder);
            m_entry->set_size_request(280, 24);
            m_entry->set_halign(Gtk::Align::START);
            // Return in the entry activates the window's default widget, which buttonRow() sets to
            // the first button.
            m_entry->set_activates_default(true);
            content.append(*m_entry);
        }
        // Has to run before the focus is set: it fills m_buttons, whose first button takes the
        // focus when there is no entry.
        content.append(buttonRow(alert));
        m_window.set_child(content);
        if (m_entry)
            m_window.set_focus(*m_entry);
        else
            m_window.set_focus(*m_buttons.front());

        // Answered from an idle callback: the answer may end the presentation and so destroy
        // the window, which GTK still uses after this handler returns. The callback goes
        // with the window.
        m_window.signal_close_request().connect(
            [this] {
                Glib::signal_idle().connect_once(sigc::track_obj([this] { respond(ModalResponse::cancel()); }, m_window));
                // Stops GTK's own handling, which would destroy the window before the idle
                // callback answers. The `false` below connects this handler ahead of the default
                // one, so that it can do so.
                return true;
            },
            false);
        auto keys = Gtk::EventControllerKey::create();
        keys->signal_key_pressed().connect(
            [this](guint keyval, guint, Gdk::ModifierType) {
                if (keyval != GDK_KEY_Escape)
                    return false;
                // May differ from closing the window: with the buttons "Delete" and "Cancel",
                // Escape answers button 1 while the close request answers cancel.
                respond(m_escapeResponse);
                return true;
            },
            false);
        m_window.add_controller(keys);
    }

    // Builds the row and sets the default widget and the Escape response on the way. For "Delete",
    // "Cancel" the loop appends index 1 and then 0, so the row reads Cancel, Delete while
    // m_buttons keeps the alert's order.
    Gtk::Box& buttonRow(const Alert& alert)
    {
        std::vector<std::string> titles = alert.buttons;
        // An alert without buttons gets one, so front() below is valid and a click answers button
        // 0.
        if (titles.empty())
            titles.push_back("OK");
        auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row.set_halign(Gtk::Align::END);
        row.set_margin_top(8);
        // Sized in advance because the loop fills it by index from the end.
        m_buttons.assign(titles.size(), nullptr);
        // Rightmost first, so the default button ends the row.
        for (size_t index = titles.size(); index-- > 0;) {
            // The click handler captures the index in the alert's order, not the position in the
            // row.
            auto& button = *Gtk::make_managed<Gtk::Button>(titles[index]);
            button.signal_clicked().connect([this, index] { respond(ModalResponse::button(index)); });
            // The title must match exactly. Were there two such buttons, the one with the lower
            // index would win, as the loop reaches it last.
            if (titles[index] == "Cancel")
                m_escapeResponse = ModalResponse::button(index);
            m_buttons[index] = &button;
            row.append(button);
        }
        m_buttons.front()->add_css_class("suggested-action");
        m_window.set_default_widget(*m_buttons.front());
        return row;
    }

    // Buttons, Escape and the close request all end here.
    void respond(ModalResponse response)
    {
        // Only the first response counts, for instance when Escape is pressed between a close
        // request and its idle callback.
        if (m_hasAnswered)
            return;
        m_hasAnswered = true;
        if (*m_current == &m_window) {
            *m_current = nullptr;
            m_currentButtons->clear();
        }
        // Hidden and withdrawn from the shared state before the answer runs, so a caller that
        // presents another alert from its answer does not have that alert's registration cleared
        // here.
        m_window.set_visible(false);
        // Stays the last statement: the answer may destroy this object, so no member may be used
        // after it. The entry's text goes along with whatever response was given, cancel included,
        // and is empty without a field.
        m_answer(AlertTextAnswer { response, m_entry ? std::string(m_entry->get_text()) : std::string() });
    }

    Gtk::Window m_window;
    Gtk::Entry* m_entry = nullptr;
    std::vector<Gtk::Button*> m_buttons;
    // Stays cancel unless buttonRow() finds a button titled "Cancel".
    ModalResponse m_escapeResponse = ModalResponse::cancel();
    bool m_hasAnswered = false;
    std::function<void(AlertTextAnswer)> m_answer;
    std::shared_ptr<Gtk::Window*> m_current;
    std::shared_ptr<std::vector<Gtk::Button*>> m_currentButtons;
};

// The desktop's file chooser (a portal where the session has one), answering the paths
// chosen (none when cancelled) and the state of its one check box.
class GtkModalRunner::FileChooser final : public ModalPresentation {
public:
    // Settings for the three kinds of panel; each present method names the ones it needs and
    // leaves the rest at these defaults.
    struct Options {
        Gtk::FileChooser::Action action = Gtk::FileChooser::Action::OPEN;
        std::string title;
        // Label of the confirming button, and the window's title when `title` is empty.
        std::string prompt;
        bool multiple = false;
        std::string proposedName {};
        std::optional<std::filesystem::path> directory {};
        std::optional<std::string> checkBoxTitle {};
        bool checkBoxState = false;
        // Empty means that no filter is set.
        std::vector<std::string> mimeTypes {};
        std::optional<SavePanelChoice> choice {};
    };
    using Answer = std::function<void(std::vector<std::filesystem::path>, bool checkBoxState, std::string choice)>;

    FileChooser(const Options& options, Gtk::Window* parent, Answer answer)
        : m_answer(std::move(answer))
        // A panel without a title is named after its confirming button: the window needs a
        // name for the window list and for screen readers.
        , m_chooser(Gtk::FileChooserNative::create(options.title.empty() ? options.prompt : options.title, options.action, options.prompt, "Cancel"))
    {
        m_chooser->set_modal(true);
        m_chooser->set_select_multiple(options.multiple);
        if (parent)
            m_chooser->set_transient_for(*parent);
        if (options.directory)
            m_chooser->set_current_folder(Gio::File::create_for_path(options.directory->string()));
        // GTK accepts a proposed name only for a chooser that saves; presentSavePanel() is the one
        // caller that sets it.
        if (!options.proposedName.empty())
            m_chooser->set_current_name(options.proposedName);
        if (!options.mimeTypes.empty()) {
            const auto filter = Gtk::FileFilter::create();
            // One filter holds every type, so a file matching any of them is shown.
            for (const auto& type : options.mimeTypes)
                filter->add_mime_type(type);
            m_chooser->set_filter(filter);
        }
        if (options.checkBoxTitle) {
            // A choice added without options is a yes-or-no choice, shown as a check box, whose
            // value is the string "true" or "false".
            m_chooser->add_choice(checkBoxId, *options.checkBoxTitle);
            m_chooser->set_choice(checkBoxId, options.checkBoxState ? "true" : "false");
        }
        if (options.choice) {
            std::vector<Glib::ustring> ids;
            std::vector<Glib::ustring> titles;
            // The two lists must stay parallel: the title is shown, and the id at the same
            // position is what get_choice() returns.
            for (const auto& [id, title] : options.choice->options) {
                ids.emplace_back(id);
                titles.emplace_back(title);
            }
            m_chooser->add_choice(choiceId, options.choice->label, ids, titles);
            m_chooser->set_choice(choiceId, options.choice->selected);
        }
        // Copies two flags instead of referring to `options`, which is a local of the present
        // method and gone by the time the user responds.
        m_chooser->signal_response().connect([this, hasCheckBox = options.checkBoxTitle.has_value(), hasChoice = options.choice.has_value()](int response) {
            std::vector<std::filesystem::path> paths;
            bool checked = false;
            std::string choice;
            // With another response, such as cancel, the paths stay empty, the check box counts as
            // unchecked and the choice is empty.
            if (response == Gtk::ResponseType::ACCEPT) {
                // Files without a local path are dropped, so even an accepted chooser can answer
                // no paths, which the panels then treat as cancelled.
                paths = localPaths(m_chooser->get_files());
                checked = hasCheckBox && m_chooser->get_choice(checkBoxId) == "true";
                if (hasChoice)
                    choice = m_chooser->get_choice(choiceId);
            }
            respond(std::move(paths), checked, std::move(choice));
        });
        m_chooser->show();
        // Done after show(), since the drop-down can only be found in a dialog on screen. Reading
        // the choice back tells whether set_choice() took effect; if it did, nothing more is
        // needed.
        if (options.choice && std::string(m_chooser->get_choice(choiceId)) != options.choice->selected) {
            const auto& choices = options.choice->options;
            // Turns the id into the drop-down's position: with the ids a, b, c and c selected, the
            // index is 2. An id that is not among the options leaves the dialog as it is.
            const auto selected = std::find_if(choices.begin(), choices.end(),
                [&](const auto& option) { return option.first == options.choice->selected; });
            if (selected != choices.end())
                selectShownOption(m_chooser->get_title(), parent, guint(selected - choices.begin()));
        }
    }

    // Closes the panel when the task that waited for it has gone without an answer.
    ~FileChooser() override
    {
        // Set before hiding, so that a response given during the hide is dropped by respond().
        m_hasAnswered = true;
        m_chooser->hide();
    }

private:
    // The ids under which the choices are added and read back; they must differ from each other.
    static constexpr const char* checkBoxId = "check-box";
    static constexpr const char* choiceId = "choice";

    void respond(std::vector<std::filesystem::path> paths, bool checked, std::string choice)
    {
        // Tests and sets the flag in one step: the first call passes and later ones return.
        if (std::exchange(m_hasAnswered, true))
            return;
        m_answer(std::move(paths), checked, std::move(choice));
    }

    Answer m_answer;
    Glib::RefPtr<Gtk::FileChooserNative> m_chooser;
    bool m_hasAnswered = false;
};

GtkModalRunner::GtkModalRunner(Gtk::Window* parent)
    : m_parent(parent)
{
}

std::vector<Gtk::Button*> GtkModalRunner::currentButtons() const
{
    // A copy of the list, which later alerts do not change; the buttons themselves still belong to
    // their window. Empty when no alert is registered.
    return *m_currentButtons;
}

std::vector<std::filesystem::path> GtkModalRunner::localPaths(const Glib::RefPtr<Gio::ListModel>& files)
{
    std::vector<std::filesystem::path> paths;
    if (!files)
        return paths;
    // Through the GFile interface: glibmm has no wrapper class for GIO's own file types
    // ("Failed to wrap object of type 'GLocalFile'"), so the generic object accessor
    // cannot give them as Gio::File.
    GListModel* model = files->gobj();
    const guint count = g_list_model_get_n_items(model);
    for (guint index = 0; index < count; ++index) {
        // Returns a reference that the caller owns, so each way out of this turn must release it
        // or hand it over.
        gpointer item = g_list_model_get_item(model, index);
        if (!item)
            continue;
        if (!G_IS_FILE(item)) {
            g_object_unref(item);
            continue;
        }
        // The wrapper takes over the item's reference, so there is no unref on this path.
        const Glib::RefPtr<Gio::File> file = Glib::wrap(G_FILE(item));
        if (std::string path = file->get_path(); !path.empty())
            paths.emplace_back(std::move(path));
    }
    return paths;
}

std::unique_ptr<ModalPresentation> GtkModalRunner::present(const Alert& alert, std::function<void(ModalResponse)> answer)
{
    // A plain alert is the text field alert without a field; the adapter passes on the response
    // and drops the empty text.
    return std::make_unique<AlertWindow>(alert, std::nullopt, m_parent,
        [answer = std::move(answer)](AlertTextAnswer result) { answer(result.response); }, m_current, m_currentButtons);
}

std::unique_ptr<ModalPresentation> GtkModalRunner::presentTextFieldAlert(const Alert& alert, const AlertTextField& field,
    std::function<void(AlertTextAnswer)> answer)
{
    return std::make_unique<AlertWindow>(alert, field, m_parent, std::move(answer), m_current, m_currentButtons);
}

std::unique_ptr<ModalPresentation> GtkModalRunner::presentOpenPanel(const OpenPanel& panel,
    std::function<void(std::optional<std::filesystem::path>)> answer)
{
    // No title is given, so the chooser is titled with the prompt.
    const FileChooser::Options options { .action = Gtk::FileChooser::Action::SELECT_FOLDER, .prompt = panel.prompt };
    return std::make_unique<FileChooser>(options, m_parent, [answer = std::move(answer)](std::vector<std::filesystem::path> paths, bool, std::string) {
        answer(paths.empty() ? std::nullopt : std::optional(paths.front()));
    });
}

std::unique_ptr<ModalPresentation> GtkModalRunner::presentSavePanel(const SavePanel& panel,
    std::function<void(std::optional<SavePanelAnswer>)> answer)
{
    // The title falls back twice: to the message here, and to the prompt in FileChooser when the
    // message is empty too.
    const FileChooser::Options options { .action = Gtk::FileChooser::Action::SAVE,
        .title = panel.title.empty() ? panel.message : panel.title,
        .prompt = panel.prompt,
        .proposedName = panel.proposedName,
        .directory = panel.directory,
        .checkBoxTitle = panel.checkBoxTitle,
        .checkBoxState = panel.checkBoxState,
        .mimeTypes = panel.allowedContentTypes,
        .choice = panel.choice };
    return std::make_unique<FileChooser>(options, m_parent,
        [answer = std::move(answer)](std::vector<std::filesystem::path> paths, bool checked, std::string choice) {
            // No path means cancelled, so the check box and the choice are not reported either.
            if (paths.empty())
                answer(std::nullopt);
            else
                answer(SavePanelAnswer { paths.front(), checked, std::move(choice) });
        });
}

std::unique_ptr<ModalPresentation> GtkModalRunner::presentOpenFilesPanel(const OpenFilesPanel& panel,
    std::function<void(std::vector<std::filesystem::path>)> answer)
{
    // The action is not named and stays at its default, OPEN. An empty list is passed on as it is
    // and stands for cancelled.
    const FileChooser::Options options { .title = panel.title,
        .prompt = panel.prompt,
        .multiple = panel.allowsMultipleSelection,
        .mimeTypes = panel.allowedContentTypes };
    return std::make_unique<FileChooser>(options, m_parent,
        [answer = std::move(answer)](std::vector<std::filesystem::path> paths, bool, std::string) { answer(std::move(paths)); });
}

} // namespace tolvin::desktop
