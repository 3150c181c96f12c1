// The application delegate: start-up, background and foreground.
#pragma once

#include "Application.h"

class AppDelegate : public eng::Application {
public:
    // Names the game's data folder, before anything reads or writes there.
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    eng::ContextAttributes getContextAttributes() const override;

    // The native start hook: makes the one delegate, replacing (and deleting) an earlier one.
    static AppDelegate* nativeStart();
};
