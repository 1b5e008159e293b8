// Shared by the markdown styling suites: the project's fonts for every measurement (set
// before the first font is looked up; ctest sets it too) and a styled run of a text.
#pragma once

#include "Model/Markdown/MarkdownEditorStyler.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tolvin::desktop::testing {

class MarkdownStylingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 0); }

    static StyledMarkdown style(std::string text, MarkdownTextViewState view = {})
    {
        view.text = std::move(text);
        return MarkdownEditorStyler::apply(view);
    }
};

} // namespace tolvin::desktop::testing
