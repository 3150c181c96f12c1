// `freecell`: prints deals, daily games and solutions on its own, and loads the game library to play.
#include "AssetRoot.h"
#include "CommandLine.h"
#include "DailyChallenge.h"
#include "FreeCellDealer.h"
#include "PlayGame.h"
#include "SolveCommand.h"
#include "StandardOutput.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

int usageError(const std::string& what) {
    std::fprintf(stderr, "freecell: %s\n(see freecell --help)\n", what.c_str());
    return 2;
}

// The game library: installed under the library folder, or beside the program in its build tree.
int playGame(const desktop::Options& options) {
    const std::string folder = executableFolder();
    std::vector<std::string> tried;
    for (const char* relative : {FREECELL_INSTALLED_GAME, FREECELL_GAME_FILE}) {
        const std::string path = folder + "/" + relative;
        std::error_code ec;
        if (folder.empty() || !std::filesystem::is_regular_file(path, ec)) {
            tried.push_back(path);
            continue;
        }
        void* game = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry =
            game ? reinterpret_cast<desktop::PlayGameEntry>(dlsym(game, desktop::kPlayGameEntry)) : nullptr;
        if (entry == nullptr) {
            std::fprintf(stderr, "freecell: cannot load the game from %s: %s\n", path.c_str(), dlerror());
            return 1;
        }
        // Never closed: the game's threads and exit handlers live in it until the process ends.
        return entry(&options);
    }
    std::fprintf(stderr, "freecell: cannot find the game library (looked for %s and %s)\n", tried[0].c_str(),
                 tried[1].c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const desktop::ParsedCommandLine parsed =
        desktop::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) return usageError(parsed.error);
    const desktop::Options& o = parsed.options;
    desktop::StandardOutput out;
    switch (o.action) {
    case desktop::Options::Action::Help:
        out.write(desktop::kUsage);
        return out.finish(0);
    case desktop::Options::Action::PrintDeal:
        out.write(formatDealAsText(dealColumns(o.dealNumber)));
        return out.finish(0);
    case desktop::Options::Action::Solve:
        return runSolveCommand(o.solveFirst, o.solveLast, o.solveRange, out);
    case desktop::Options::Action::PrintDaily:
        for (int code : DailyChallenge::dailyCodesFor(o.year, o.month, o.day))
            out.write(std::to_string(code) + "\n");
        return out.finish(0);
    case desktop::Options::Action::Play:
        break;
    }
    return playGame(o);
}
