// Test fixture for whole-app tests: one app run on the headless driver, reached through the same calls
// whichever screen a suite is about.
#pragma once

#include "AppRun.h"
#include "AppTestOptions.h"

#include "Global.h"
#include "HelloWorld.h"

#include "Audio.h"
#include "TestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fctest {

class AppTest : public ::testing::Test {
  protected:
    void TearDown() override { stopApp(); }

    // A new run on `dataDir` (empty: a fresh one) with `rendering`; nothing has run yet.
    void createApp() {
        stopApp();
        run = std::make_unique<AppRun>(dataDir, rendering);
        driver = &run->driver();
    }
    void stopApp() {
        driver = nullptr;
        run.reset();
    }
    // A new, drawing run in a picture of w x h pixels, launched to a dealt table at rest.
    void launchDrawnAt(int w, int h) {
        stopApp();
        eng::TestDriver::Options o = appTestOptions();
        o.rendering = true;
        o.pixelWidth = w;
        o.pixelHeight = h;
        run = std::make_unique<AppRun>(o);
        driver = &run->driver();
        launch();
    }
    // Starts the app and follows it through the splash to a dealt table whose cards have landed.
    void launch() {
        ASSERT_NO_THROW(run->launch());
        ASSERT_NE(table(), nullptr);
        driver->stepSeconds(3.0f);
        settle();
    }

    HelloWorld* table() const { return run->table(); }
    Global* global() const { return Global::GetInstance(); }

    // Steps until no card is moving (bounded).
    void settle() { ASSERT_TRUE(run->settle(10.0f)) << "cards still moving"; }
    bool anyCardMoving() const { return run->anyCardMoving(); }

    eng::Sprite* sprite(int code) const { return table()->findCardSp(code); }
    eng::Vec2 grip(int code) const { return run->grip(code); }
    void tapCard(int code) {
        run->tapGrip(code);
        settle();
    }
    void dragCardTo(int code, const eng::Vec2& corner) {
        run->dragCardTo(code, corner);
        settle();
    }

    static int sounds(const std::string& name) { return soundCount(name); }
    static std::string toastText() { return fctest::toastText(); }
    eng::Node* statusButton(int tag) const { return run->statusButton(tag); }
    bool screenshot(const std::string& name) { return run->screenshot(name); }

    bool rendering = false;
    std::string dataDir; // empty: a fresh one
    std::unique_ptr<AppRun> run;
    eng::TestDriver* driver = nullptr;
};

} // namespace fctest
