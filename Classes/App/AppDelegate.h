// The application delegate: start-up, background and foreground.
#pragma once

#include "Application.h"

class AppDelegate : public eng::Application {
  public:
    // Names the game's data folder (nameDataFolder).
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    eng::ContextAttributes getContextAttributes() const override;

    // The native start hook: makes the one delegate, replacing (and deleting) an earlier one.
    static AppDelegate* nativeStart();
    // Tells the engine the name of the game's folder under the user's data directory; a program that
    // reaches that folder before it makes the delegate calls this first.
    static void nameDataFolder();
    // Starts work the first screen will wait for (finding the fonts) on threads of its own; a
    // program calls it as early as it can, before opening its window.
    static void startEarlyWork();
    // Whether the face every label asks for is found and opens: false when the machine offers no
    // font at all, and no text could be drawn. Waits for the fonts looked up early.
    static bool haveUsableFont();
    // Starts work that needs the game's files: on a first start, decoding the card pictures while the
    // window opens. A program calls it once the data folder and the asset root are set.
    static void startEarlyFileWork();
};
