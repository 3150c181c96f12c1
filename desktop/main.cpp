// The desktop program: opens the game in a window, or runs it headless, or prints deals and daily games.
#include "AppDelegate.h"
#include "DailyChallenge.h"
#include "FreeCellDealer.h"
#include "SolveCommand.h"

#include "Device.h"
#include "Director.h"
#include "FileUtils.h"
#include "Platform.h"
#include "View.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "Usage: freecell [options]\n"
    "\n"
    "Plays FreeCell in a window. Mouse: the left button is your finger (tap or drag cards).\n"
    "Keys: Escape is the back key (press twice within 3 s to save and quit), Ctrl+Z undoes a move.\n"
    "\n"
    "Options:\n"
    "  --print-deal N          print game N as eight lines, one per column, row 0 first, in solver\n"
    "                          notation (rank A 2-9 T J Q K, then suit C D H S), and exit\n"
    "  --solve N | FIRST..LAST print a winning line of game N (or of each game, after a line #N),\n"
    "                          one move a line: columns 1-8, free cells a-d, foundations h, e.g.\n"
    "                          3a 1h a5 52, and 13v2 for 2 cards onto an empty column; prints\n"
    "                          unsolvable (exit 1) or gave up (exit 3) when there is none\n"
    "  --print-daily YYYY-MM-DD\n"
    "                          print that day's two daily game numbers, one per line, and exit\n"
    "  --data-dir DIR          keep saved game, records and settings in DIR\n"
    "                          (default: $XDG_DATA_HOME/freecell/ or ~/.local/share/freecell/)\n"
    "  --lang CODE             language of the texts (zh for Chinese, anything else English;\n"
    "                          default: from the locale)\n"
    "  --headless              run without a window or sound device\n"
    "  --frames N              with --headless: run N frames of 1/60 s (default 240)\n"
    "  --screenshot FILE       with --headless: save the last frame as a PNG\n"
    "  --size WxH              with --headless: the picture size in pixels (default 640x1136)\n"
    "  --help                  show this text\n"
    "\n"
    "A headless run ends the way closing the window does: the game is saved first.\n";

bool parseInt(const char* text, long min, long max, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end || v < min || v > max) return false;
    out = v;
    return true;
}

int usageError(const char* what) {
    std::fprintf(stderr, "freecell: %s\n(see freecell --help)\n", what);
    return 2;
}

int printDaily(const char* date) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(date, "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return usageError("--print-daily needs a date as YYYY-MM-DD");
    for (int code : DailyChallenge::dailyCodesFor(y, m, d)) std::printf("%d\n", code);
    return 0;
}

int runHeadless(AppDelegate& app, long frames, const std::string& screenshot, int width, int height) {
    // Never let SDL pick a real display or sound card for a headless run.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = eng::View::createHeadless(width, height);
    if (!view) return usageError("cannot create the headless view");
    director->setView(view);
    if (!app.applicationDidFinishLaunching()) return 1;
    const float dt = 1.0f / 60;
    for (long i = 0; i < frames && !director->isEnding(); ++i) director->mainLoop(dt);
    int rc = 0;
    if (!screenshot.empty() && !view->saveScreenshot(screenshot)) {
        std::fprintf(stderr, "freecell: cannot write %s\n", screenshot.c_str());
        rc = 1;
    }
    app.applicationDidEnterBackground();
    director->purge();
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    long frames = 240;
    int width = 640, height = 1136;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                usageError((std::string(name) + " needs a value").c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        long n = 0;
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!std::strcmp(arg, "--print-deal")) {
            if (!parseInt(value(arg), -2147483647L - 1, 2147483647L, n))
                return usageError("--print-deal needs a game number");
            std::fputs(formatDealAsText(dealColumns(static_cast<int>(n))).c_str(), stdout);
            return 0;
        } else if (!std::strcmp(arg, "--solve")) {
            return runSolveCommand(value(arg));
        } else if (!std::strcmp(arg, "--print-daily")) {
            return printDaily(value(arg));
        } else if (!std::strcmp(arg, "--data-dir")) {
            eng::FileUtils::getInstance()->setWritablePath(value(arg));
        } else if (!std::strcmp(arg, "--lang")) {
            eng::Device::setLanguageOverride(value(arg));
        } else if (!std::strcmp(arg, "--headless")) {
            headless = true;
        } else if (!std::strcmp(arg, "--frames")) {
            if (!parseInt(value(arg), 1, 100000000L, frames)) return usageError("--frames needs a positive number");
        } else if (!std::strcmp(arg, "--screenshot")) {
            screenshot = value(arg);
        } else if (!std::strcmp(arg, "--size")) {
            if (std::sscanf(value(arg), "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
                width > 8192 || height > 8192)
                return usageError("--size needs WxH, e.g. 1080x1920");
        } else {
            return usageError((std::string("unknown option ") + arg).c_str());
        }
    }
    if (!headless && !screenshot.empty()) return usageError("--screenshot goes with --headless");

    eng::FileUtils::getInstance()->setResourceRoot(FREECELL_ASSET_ROOT);
    AppDelegate* app = AppDelegate::nativeStart();
    if (headless) return runHeadless(*app, frames, screenshot, width, height);
    return eng::runApplication(*app);
}
