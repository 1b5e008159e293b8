// The `tolvin` command-line tool as a journey calls it: on a board folder, with the
// journey's home, its JSON answer parsed. Through it a journey asks the running
// application what it shows (the control channel) and reads the board as saved.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Geometry.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::journeys {

// One card as the board file places it.
struct CardLayout {
    std::string id;
    Rect frame;
    std::optional<std::string> parentId;
    int64_t zIndex = 0;
};

// The card of `cards` with that id; null when there is none.
const CardLayout* cardWithId(const std::vector<CardLayout>& cards, const std::string& id);

// The user's camera of the running application.
struct Viewport {
    Point center;
    double zoom = 1;
    // The folder card shown; absent at the board's top level.
    std::optional<std::string> folderId;
};

class CommandLineTool {
public:
    explicit CommandLineTool(EnvironmentMap environment) : m_environment(std::move(environment)) { }

    // Runs `tolvin <arguments>`; the parsed standard output, or absent (with the reason in
    // `failure`) when it failed.
    std::optional<AnyCodableValue> run(const std::vector<std::string>& arguments, std::string* failure = nullptr) const;

    // Every card of the board file, through the headless layout inspection.
    std::vector<CardLayout> layouts(const std::filesystem::path& board) const;
    // What the application shows, asked through its control channel; absent while it
    // does not answer.
    std::optional<Viewport> viewport(const std::filesystem::path& board) const;
    // `tolvin project validate`: true when the board passes.
    bool validates(const std::filesystem::path& board, std::string* report = nullptr) const;

private:
    EnvironmentMap m_environment;
};

} // namespace tolvin::journeys
