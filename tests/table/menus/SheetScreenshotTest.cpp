// Pictures of the game and settings sheets open over a dealt table, kept under docs/.
#include "AppRun.h"

#include "BottomMenu.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace fctest;

namespace {

uint32_t pixel(const std::vector<uint32_t>& xrgb, int width, int height, int x, int yFromBottom) {
    return xrgb[static_cast<size_t>(height - 1 - yFromBottom) * static_cast<size_t>(width) +
                static_cast<size_t>(x)];
}

} // namespace

TEST(SheetScreenshots, GameAndSettingsSheetsOverTheTable) {
    struct Case {
        int button;
        const char* file;
        int items;
    };
    for (const Case& c : {Case{HelloWorld::kButtonGame, "game-sheet.png", 6},
                          Case{HelloWorld::kButtonSettings, "settings-sheet.png", 5}}) {
        SCOPED_TRACE(c.file);
        AppRun app;
        app.launch();
        app.stepSeconds(3.0f);
        app.settle();
        app.tapStatusButton(c.button);
        app.stepSeconds(0.6f);
        ASSERT_NE(app.sheet(), nullptr);
        EXPECT_FLOAT_EQ(app.sheet()->sheetHeight, 20 + 100 + 92.0f * static_cast<float>(c.items));

        std::vector<uint32_t> xrgb;
        int width = 0, height = 0;
        ASSERT_TRUE(app.driver().capture(xrgb, width, height));
        ASSERT_EQ(width, 640);
        // Cancel is white, the rows mint, the gaps between them the veil over the table.
        EXPECT_EQ(pixel(xrgb, width, height, 4, 60), 0xFFFFFFu);
        EXPECT_EQ(pixel(xrgb, width, height, 4, 120 + 45), 0xD7F5DCu);
        EXPECT_NE(pixel(xrgb, width, height, 4, 120 + 91), 0xD7F5DCu);
        // Into the test's folder; with FREECELL_UPDATE_DOCS set, also over the picture under docs/.
        EXPECT_TRUE(app.screenshot(c.file));
    }
}
