#include "UI/Kit/GtkModalRunner.hpp"

namespace tolvin::desktop {

namespace {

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

} // namespace

class GtkModalRunner::AlertWindow final : public ModalPresentation {
public:
    AlertWindow(const Alert& alert, Gtk::Window* parent, std::function<void(ModalResponse)> answer,
        std::shared_ptr<Gtk::Window*> current, std::shared_ptr<std::vector<Gtk::Button*>> currentButtons)
        : m_answer(std::move(answer))
        , m_current(std::move(current))
        , m_currentButtons(std::move(currentButtons))
    {
        build(alert, parent);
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
    void build(const Alert& alert, Gtk::Window* parent)
    {
        m_window.set_modal(true);
        m_window.set_resizable(false);
        m_window.set_title("");
        m_window.set_default_size(420, -1);
        if (parent)
            m_window.set_transient_for(*parent);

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
        content.append(buttonRow(alert));
        m_window.set_child(content);
        m_window.set_focus(*m_buttons.front());

        m_window.signal_close_request().connect(
            [this] {
                respond(ModalResponse::cancel());
                return true;
            },
            false);
        auto keys = Gtk::EventControllerKey::create();
        keys->signal_key_pressed().connect(
            [this](guint keyval, guint, Gdk::ModifierType) {
                if (keyval != GDK_KEY_Escape)
                    return false;
                respond(m_escapeResponse);
                return true;
            },
            false);
        m_window.add_controller(keys);
    }

    Gtk::Box& buttonRow(const Alert& alert)
    {
        std::vector<std::string> titles = alert.buttons;
        if (titles.empty())
            titles.push_back("OK");
        auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row.set_halign(Gtk::Align::END);
        row.set_margin_top(8);
        m_buttons.assign(titles.size(), nullptr);
        // Rightmost first, so the default button ends the row.
        for (size_t index = titles.size(); index-- > 0;) {
            auto& button = *Gtk::make_managed<Gtk::Button>(titles[index]);
            button.signal_clicked().connect([this, index] { respond(ModalResponse::button(index)); });
            if (titles[index] == "Cancel")
                m_escapeResponse = ModalResponse::button(index);
            m_buttons[index] = &button;
            row.append(button);
        }
        m_buttons.front()->add_css_class("suggested-action");
        m_window.set_default_widget(*m_buttons.front());
        return row;
    }

    void respond(ModalResponse response)
    {
        if (m_hasAnswered)
            return;
        m_hasAnswered = true;
        if (*m_current == &m_window) {
            *m_current = nullptr;
            m_currentButtons->clear();
        }
        m_window.set_visible(false);
        m_answer(response);
    }

    Gtk::Window m_window;
    std::vector<Gtk::Button*> m_buttons;
    ModalResponse m_escapeResponse = ModalResponse::cancel();
    bool m_hasAnswered = false;
    std::function<void(ModalResponse)> m_answer;
    std::shared_ptr<Gtk::Window*> m_current;
    std::shared_ptr<std::vector<Gtk::Button*>> m_currentButtons;
};

class GtkModalRunner::FolderChooser final : public ModalPresentation {
public:
    FolderChooser(const OpenPanel& panel, Gtk::Window* parent, std::function<void(std::optional<std::filesystem::path>)> answer)
        : m_answer(std::move(answer))
        , m_chooser(Gtk::FileChooserNative::create("", Gtk::FileChooser::Action::SELECT_FOLDER, panel.prompt, "Cancel"))
    {
        m_chooser->set_modal(true);
        m_chooser->set_select_multiple(false);
        if (parent)
            m_chooser->set_transient_for(*parent);
        m_chooser->signal_response().connect([this](int response) {
            std::optional<std::filesystem::path> folder;
            if (response == Gtk::ResponseType::ACCEPT) {
                if (const auto file = m_chooser->get_file(); file && !file->get_path().empty())
                    folder = std::filesystem::path(file->get_path());
            }
            respond(std::move(folder));
        });
        m_chooser->show();
    }

    // Closes the panel when the task that waited for it has gone without an answer.
    ~FolderChooser() override
    {
        m_hasAnswered = true;
        m_chooser->hide();
    }

private:
    void respond(std::optional<std::filesystem::path> folder)
    {
        if (std::exchange(m_hasAnswered, true))
            return;
        m_answer(std::move(folder));
    }

    std::function<void(std::optional<std::filesystem::path>)> m_answer;
    Glib::RefPtr<Gtk::FileChooserNative> m_chooser;
    bool m_hasAnswered = false;
};

GtkModalRunner::GtkModalRunner(Gtk::Window* parent)
    : m_parent(parent)
{
}

std::vector<Gtk::Button*> GtkModalRunner::currentButtons() const
{
    return *m_currentButtons;
}

std::unique_ptr<ModalPresentation> GtkModalRunner::present(const Alert& alert, std::function<void(ModalResponse)> answer)
{
    return std::make_unique<AlertWindow>(alert, m_parent, std::move(answer), m_current, m_currentButtons);
}

std::unique_ptr<ModalPresentation> GtkModalRunner::presentOpenPanel(const OpenPanel& panel,
    std::function<void(std::optional<std::filesystem::path>)> answer)
{
    return std::make_unique<FolderChooser>(panel, m_parent, std::move(answer));
}

} // namespace tolvin::desktop
