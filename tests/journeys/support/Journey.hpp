// The base of every journey: one user story on the real application, with a fresh home
// and board copies of its own, real X input, and its evidence kept when it fails (a
// screenshot, the application's standard error and the boards as they were left) in
// <build>/test-artifacts/journeys/<suite>/<journey>/ (see ArtifactFolder).
//
//     TEST_F(CanvasJourneys, DraggedCardKeepsItsPlace)
//     {
//         const auto board = copyBoard("three-notes");
//         launchOn(board);
//         const CanvasView view = canvas();
//         input().drag(view.toScreen(centreOfCard(...)), ...);
//         ...
//     }
#pragma once

#include "journeys/support/ArtifactFolder.hpp"
#include "journeys/support/CanvasView.hpp"
#include "journeys/support/CommandLineTool.hpp"
#include "journeys/support/DesktopApp.hpp"
#include "journeys/support/JourneyDisplay.hpp"
#include "journeys/support/JourneyHome.hpp"
#include "journeys/support/ScreenImage.hpp"
#include "journeys/support/Wait.hpp"
#include "journeys/support/XInput.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::journeys {

// Relative path to bytes, for every file of a board folder outside `.tolvin` and
// `.tolvin-control`: the card files a user or another program reads.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles cardFiles(const std::filesystem::path& board);

class Journey : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& work() const { return m_work; }
    const JourneyHome& home() const { return *m_home; }
    JourneyDisplay& display() const { return JourneyDisplay::shared(); }
    XInput& input() { return m_input; }
    CommandLineTool tool() const;

    // A fresh copy of a fixture board of tests/journeys/boards/, or of the sample board
    // ("welcome", examples/welcome), under the journey's own folder.
    std::filesystem::path copyBoard(const std::string& name);

    // Starts the application (the previous run must have ended).
    DesktopApp& launch(LaunchOptions options = {});
    // Starts it on `board` as a returning user and waits until the board is on screen:
    // its window shown, the canvas laid out and the control channel answering. `environment`
    // is added to the application's.
    DesktopApp& launchOn(const std::filesystem::path& board, EnvironmentMap environment = {});
    DesktopApp& app();

    // A warning the journey expects on the application's standard error, with the reason.
    void expectWarning(std::string fragment, std::string reason);

    // The first showing node of the application that matches, or the test fails.
    AccessibleNode require(const std::string& role, const std::string& name);
    // The screen centre of a node, located through its window.
    Point centreOf(const AccessibleNode& node);
    // Clicks the showing node with that role and name.
    void click(const std::string& role, const std::string& name);
    // Opens the menu bar's menu `path[0]` and chooses the items after it in turn:
    // { "File", "Open…" }.
    void chooseFromMenuBar(std::initializer_list<std::string> path);

    // The canvas of the main window and the user's camera, as the application reports them
    // for the board it shows (the one launchOn opened, or the one named by showsBoard).
    CanvasView canvas();
    void showsBoard(std::filesystem::path board) { m_shownBoard = std::move(board); }
    // Waits until every top-level card of `cards` is drawn where `view` puts it on the
    // screen: each card's area is dominated by something other than the canvas's
    // background (sampled at an empty point of the canvas).
    bool waitUntilCardsDrawn(const CanvasView& view, const std::vector<CardLayout>& cards);
    // Waits until the board file holds what `condition` looks for.
    bool waitForCards(const std::filesystem::path& board, const std::function<bool(const std::vector<CardLayout>&)>& condition);

    // Answers the file dialog titled `title` as a user who knows the path: gives the dialog
    // the keyboard (no window manager does), Ctrl+L for its location field (the name field
    // of a save dialog), the path typed over what the field holds, Return; then waits until
    // the dialog has gone.
    void chooseInFileDialog(const std::string& title, const std::filesystem::path& path);
    // Closes the file dialog titled `title` with Escape and waits until it has gone.
    void cancelFileDialog(const std::string& title);

    // Quits with Ctrl+Q in the main window and waits for a clean exit.
    void quitWithKeyboard();
    // Waits for the application to end by itself (after a quit it was asked for) and checks
    // that it ended cleanly.
    void expectCleanExit();

    // Saves a picture of the screen in the journey's folder, for review.
    std::filesystem::path keepScreenshot(const std::string& name);

private:
    std::filesystem::path m_work;
    std::unique_ptr<ArtifactFolder> m_artifacts;
    std::unique_ptr<JourneyHome> m_home;
    XInput m_input { nullptr };
    std::unique_ptr<DesktopApp> m_app;
    int m_launches = 0;
    std::vector<ExpectedWarning> m_expectedWarnings;
    std::vector<std::filesystem::path> m_boards;
    std::filesystem::path m_shownBoard;
};

} // namespace tolvin::journeys
