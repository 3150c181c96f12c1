// The desktop window's title, kept in step with the game on the table.
#include "WindowTitle.h"

#include "Global.h"
#include "HelloWorld.h"

#include "Director.h"
#include "Scheduler.h"
#include "View.h"

#include <limits>

namespace {
// Plain ASCII: X titles pass through the program's C locale, where a dash of U+2014 is mangled.
constexpr const char* kSeparator = " - ";

struct Shown {
    int code = -1;
    std::string status;
    bool valid = false;
};

std::string& status() {
    static std::string s;
    return s;
}

Shown& shown() {
    static Shown s;
    return s;
}

int tableCode() {
    return HelloWorld::getClassInstance() ? Global::GetInstance()->curGameCode : 0;
}

// A status set from outside, else what the solver says of the table's position.
std::string shownStatus() {
    if (!status().empty()) return status();
    const HelloWorld* table = HelloWorld::getClassInstance();
    return table ? table->hint.titleLine() : std::string();
}
} // namespace

std::string WindowTitle::compose(int gameCode, const std::string& text) {
    std::string title = kName;
    if (gameCode > 0) title += " #" + std::to_string(gameCode);
    if (!text.empty()) title += kSeparator + text;
    return title;
}

void WindowTitle::setTitleStatus(const std::string& text) {
    status() = text;
    refresh();
}

const std::string& WindowTitle::titleStatus() {
    return status();
}

void WindowTitle::refresh() {
    eng::View* view = eng::Director::getInstance()->getView();
    if (!view) return;
    Shown& s = shown();
    s.code = tableCode();
    s.status = shownStatus();
    s.valid = true;
    view->setTitle(compose(s.code, s.status));
}

void WindowTitle::follow() {
    shown().valid = false;
    // Checked in every frame there is; a title gone stale asks for one more.
    auto stale = [] {
        const Shown& s = shown();
        return !s.valid || s.code != tableCode() || s.status != shownStatus();
    };
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(
        [stale](float) {
            if (stale()) refresh();
        },
        &shown(), 0, false, [stale] { return stale() ? 0.0 : std::numeric_limits<double>::infinity(); });
}
