// The whole app on the headless driver: launch on a data dir at a fixed time, the table, its sheets and
// cards reached as a player would, what was heard and shown, and ".adv" files from an encoder of its own.
#pragma once

#include "AppDelegate.h"
#include "HelloWorld.h"
#include "TableBuilder.h"
#include "TableState.h"

#include "Probe.h"
#include "TempDir.h"
#include "TestDriver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BottomMenu;
class MenuItemSpritePro;

namespace eng {
class Node;
class Sprite;
} // namespace eng

namespace fctest {

// The date every test runs on; its daily codes are 31316 and 638865 (stamp 740985).
constexpr const char* kFixedTime = "2024-06-15 12:00:00";
constexpr int kFixedDayStamp = 740985;
constexpr int kFixedDailyCodes[2] = {31316, 638865};

// ---- the file form, written here byte by byte ----
class FileBytes {
  public:
    FileBytes& i32(int v);
    FileBytes& i16(int v);
    FileBytes& str(const std::string& s);
    FileBytes& ints(const std::vector<int>& v);
    FileBytes& strs(const std::vector<std::string>& v);
    FileBytes& raw(const std::string& bytes);
    const std::string& bytes() const { return bytes_; }
    // Standard Base64 with padding, one run of text.
    std::string base64() const;

  private:
    std::string bytes_;
};

// Values of "save.adv" in file order.
struct SaveLayout {
    std::array<std::vector<int>, 4> foundations;
    std::array<int, 4> cells{-1, -1, -1, -1};
    std::array<std::vector<int>, 8> columns;
    int gameCode = 1;
    std::string score = "0";
    int seconds = 0;
    std::string moves = "0";
    std::vector<std::string> history;

    static SaveLayout fromTable(const TableState& table, int gameCode);
    FileBytes encode() const;
};

// ---- tables for the tests ----
// Four columns of thirteen, each king down to ace in alternating colours: every column in order.
std::array<std::vector<int>, 8> orderedColumns();
// Columns 0 and 1 of the ordered table, 2 and 3 cut after their fours, the rest in three short columns
// of which column 5 (3 of diamonds on its ace) is out of order and stops diamonds and clubs.
// Tapping the 3 of diamonds (onto the 4 of clubs) puts every column in order.
SaveLayout stuckLayout();
// Red cards all home, clubs and spades up to their fours, kings of clubs and spades and the queen of
// clubs in free cells 0-2: black cards never go on each other, so only free cells, empty columns and
// foundations take cards. Winnable, but tapping the queen of spades (column 3) into the last free cell
// loses it; after that only the 5 of clubs it uncovers can still go home.
SaveLayout blackEndgameLayout();
// Every card home but the king of spades, alone in `column`: its move wins the game.
SaveLayout lastCardLayout(int column);

// One app run.
class AppRun {
  public:
    // Empty dataDir: a fresh one for this run only. Rendering only for runs that read pixels.
    explicit AppRun(const std::string& dataDir = "", bool rendering = false);
    explicit AppRun(const eng::TestDriver::Options& options);
    ~AppRun();
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // Files to be found by the launch.
    void putFile(const std::string& name, const std::string& text);
    void putSave(const SaveLayout& layout) { putFile("save.adv", layout.encode().base64()); }
    // A won-games list, so a start without a saved game leaves the table empty.
    void putPlayed(const std::vector<int>& codes);
    std::optional<std::string> file(const std::string& name) const;

    // Starts the app and steps until the table is on screen (the splash hand-over is done).
    void launch();
    // Only the app's start-up: no frame has run yet.
    void launchOnly();
    HelloWorld* table() const;
    eng::TestDriver& driver() { return *driver_; }
    int step(int frames = 1) { return driver_->step(frames); }
    int stepSeconds(float seconds) { return driver_->stepSeconds(seconds); }

    // Waits until no card is flying; false if one still is after maxSeconds.
    bool settle(float maxSeconds = 6.0f);
    bool anyCardMoving() const;
    // Taps the middle of a card as it lies now.
    void tapCard(int code);
    // A point on the strip of the card that shows even when covered.
    eng::Vec2 grip(int code) const;
    void tapGrip(int code);
    // Drags the card (and what it carries) by its strip so that its top-left corner lands on `corner`.
    void dragCardTo(int code, const eng::Vec2& corner);
    // Taps an empty stretch of table above the status bar.
    void tapEmptyTable();
    // Shows the button band (tap on empty table) if it is hidden.
    void showStatusBar();
    eng::Node* statusButton(int tag) const;
    bool statusButtonShown(int tag) const;
    void tapStatusButton(int tag);

    // The open action sheet, or null.
    BottomMenu* sheet() const;
    // The sheet row whose item text is exactly this (the Cancel row has an empty name).
    MenuItemSpritePro* row(const std::string& itemText) const;
    MenuItemSpritePro* cancelRow() const;
    // Taps the row and waits for the sheet to slide away and report.
    void choose(MenuItemSpritePro* row);
    // Opens the game sheet from the status bar and picks a row by its text.
    void chooseGame(const std::string& itemText);

    // The text of the toast on screen, or empty.
    std::string toastText() const { return fctest::toastText(); }
    // Sound effects started since the last clearSounds, by name.
    std::vector<std::string> sounds() const { return soundNames(); }
    void clearSounds() { fctest::clearSounds(); }
    // The frame drawn now, and the same saved as a picture (see saveScreenshot).
    Frame capture() { return fctest::capture(*driver_); }
    bool screenshot(const std::string& name) { return saveScreenshot(*driver_, name); }

  private:
    std::unique_ptr<eng::TestDriver> driver_;
    AppDelegate app_;
};

std::string text(const char* key);

} // namespace fctest
