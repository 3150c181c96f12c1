// The built `freecell` program, started with an argument vector (never a shell) against hostile data
// directories and lock files, relative folders, a second copy, failing saves, no display, no fonts, no
// session bus and stop signals.
#include "TempDir.h"

#include "Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts the built executable in child processes and judges it from outside, by its exit status,
// the text on its two output streams and the files it leaves. Program prepares arguments and
// environment, forks, and drains both pipes on threads until wait() reaps the child and returns a
// Result. Long runs are watched through appears(), which polls for a file the game writes, so that
// a signal or a second copy comes only once the first has got going. Tests that need a real window
// run on an X server owned by VirtualDisplay.
extern char** environ;

namespace {

using fctest::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What remains of a run once its process has been reaped. For a run killed at the deadline, status
// says nothing about how it would have ended.
struct Result {
    bool finished = false; // false: still running at the deadline, then killed
    int status = -1;
    std::string out, err;

    // Tests finished first, because status has a meaning only for a child that ended before the
    // deadline. Death by a signal fails WIFEXITED and so matches no exit code.
    bool exitedWith(int code) const { return finished && WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// One run of the program (or of a copy of it at `program`). The environment is the test's own with
// SDL kept off real devices, less the names in `unset`; `inChild` runs in the child just before exec.
class Program {
  public:
    // Builds the strings and pointer arrays before fork(), so that the child has little left to do
    // before exec. Passing a list for `set` replaces the default one: a test that gives {} there
    // runs without the dummy SDL drivers unless its own environment names them.
    explicit Program(std::vector<std::string> args, const std::vector<std::string>& unset = {},
                     std::vector<std::string> set = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                     const std::function<void()>& inChild = {},
                     const std::string& program = FREECELL_PROGRAM) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool drop = false;
            for (const auto& u : unset)
                drop = drop || u == name;
            // A name that is about to be set is dropped from the inherited entries as well;
            // otherwise the child would get two entries for it and might read the old one.
            for (const auto& s : set)
                drop = drop || s.substr(0, s.find('=')) == name;
            if (!drop) env.push_back(entry);
        }
        env.insert(env.end(), set.begin(), set.end());
        // The path goes in front as argv[0], which is also where execve() takes the file to run
        // from.
        args.insert(args.begin(), program);
        // These hold bare pointers into args and env, so neither may be changed from here to the
        // exec. Both arrays need the null at their end, by which execve() finds their length.
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        // Pipes, not files: a file-size limit set in the child must not cut its messages.
        int out[2], err[2];
        // Close-on-exec keeps the original pipe ends out of the program, while the copies that
        // dup2 puts on 1 and 2 stay open. A write end leaked into another child would keep drain()
        // from seeing the end of the output.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // Runs after the redirection, so a callback may put something else on descriptor 1.
            // Callbacks that can't set up their conditions leave with 125 or 126, and 127 means
            // that exec itself failed, which keeps these apart from the program's own codes.
            if (inChild) inChild();
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // One thread for each pipe: if stdout were read to its end first, a child that filled the
        // stderr pipe would block and never close stdout. The parent has closed its own write ends
        // by now, without which read() would never report the end.
        outReader_ = std::thread(drain, out[0], &out_);
        errReader_ = std::thread(drain, err[0], &err_);
    }
    // Ends a run that is still going when a test returns early, such as one of 100000000 frames
    // after a failed ASSERT. The kill has to come before the join, since the readers finish only
    // when the write ends close.
    ~Program() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        joinReaders();
    }
    // Copying is off because two objects would kill and reap the same pid, and because the readers
    // hold pointers to this object's strings.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    // Call it only for a started run that has not been reaped. With a pid of -1 kill() signals
    // every process the user may signal, and a reaped pid may already belong to another process.
    void signal(int sig) const { ::kill(pid_, sig); }

    // Polls because waitpid() has no time limit of its own. The limit covers the process alone:
    // the join afterwards lasts until every holder of the write ends has closed them, so a helper
    // left behind with stderr open would hold it up.
    Result wait(std::chrono::seconds limit = 60s) {
        Result r;
        // The steady clock doesn't jump when the system time is set, so the limit stays true.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!reaped_) {
            pid_t got = ::waitpid(pid_, &r.status, WNOHANG);
            if (got == pid_) {
                reaped_ = true;
                r.finished = true;
            } else if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                // Marks the pid as spent, so that the destructor doesn't signal a number the
                // system may have given away. finished stays false, which is how the caller learns
                // of the timeout.
                reaped_ = true;
            } else {
                std::this_thread::sleep_for(5ms);
            }
        }
        joinReaders();
        // The strings may be read only now, after the join: the readers append to them without a
        // lock.
        r.out = out_;
        r.err = err_;
        return r;
    }

  private:
    // Runs on a reader thread and closes fd when done. A read of 0 means that no write end is open
    // any more; an interrupted read is tried again, and another error ends the reading with what
    // has come so far.
    static void drain(int fd, std::string* into) {
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            into->append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
    }
    // May be called twice, by wait() and then by the destructor: a joined thread is no longer
    // joinable. The check also covers a constructor that returned before it started the threads.
    void joinReaders() {
        if (outReader_.joinable()) outReader_.join();
        if (errReader_.joinable()) errReader_.join();
    }

    std::thread outReader_, errReader_;
    std::string out_, err_;
    // Stays -1 when no child was made, since a failed fork() returns -1 too; started() reports
    // both as false.
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Waits for a file to appear; false after the limit.
bool appears(const std::string& path, std::chrono::seconds limit = 60s) {
    // Finding the name says nothing about the file's contents. fs::exists() follows links, so a
    // dangling link doesn't count as having appeared.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Whether a user with no rights of its own can reach and run the file (every folder on the way open).
bool othersCanRun(const fs::path& file) {
    std::error_code ec;
    if ((fs::status(file, ec).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    // Climbs from the containing folder up to the root, leaving the root itself out: for /a/b/prog
    // it checks /a/b and then /a. One folder without the execute bit for others, such as a private
    // home, is enough to keep such a user from the program.
    for (fs::path p = file.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if ((fs::status(p, ec).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    }
    return true;
}

const char* const kGameFiles[] = {"save.adv", "record.adv", "daily.adv", "settings.kv"};

class ProgramTest : public ::testing::Test {
  protected:
    // A small frame count lets the run end by itself. Tests that need a live process ask for
    // 100000000 frames and end it with a signal.
    std::vector<std::string> headless(long frames) const {
        return {"--headless", "--data-dir", data.path(), "--frames", std::to_string(frames)};
    }
    // A member of the fixture, so each test has a folder of its own, and one that outlives the
    // Program objects local to the test body.
    TempDir data;
};

TEST_F(ProgramTest, AWideWindowGetsTheWideTableWithCardsAsLargeAsItAllows) {
    struct Case {
        const char* size;
        const char* said;
    };
    // Doubling both sides from 1920x1080 to 3840x2160 doubles the card from 151 to 302 pixels. The
    // last case names no card width, so only the choice of table is checked there.
    for (const Case& c : {Case{"1920x1080", "table: wide for 1920x1080, cards 151 pixels wide"},
                          Case{"1366x705", "table: wide for 1366x705, cards 97 pixels wide"},
                          Case{"3840x2160", "table: wide for 3840x2160, cards 302 pixels wide"},
                          Case{"640x1136", "table: portrait for 640x1136, cards 72 pixels wide"},
                          Case{"700x1400", "table: portrait for 700x1400"}}) {
        std::vector<std::string> args = headless(5);
        args.insert(args.end(), {"--size", c.size, "--verbose"});
        const Result r = Program(args).wait(60s);
        EXPECT_TRUE(r.exitedWith(0)) << c.size << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.size << "\n" << r.err;
    }
}

TEST_F(ProgramTest, RefusesBadOptionsWithAClearMessage) {
    const std::vector<std::vector<std::string>> lines = {
        {"--data-dir", ""},
        {"--print-daily", "2024-02-30"},
        {"--print-daily", "2023-02-29"},
        {"--print-daily", "-001-01-01"},
        {"--headless", "--size", "640x1136junk"},
        {"--print-deal", " 5"},
        {"--headless", "--screenshot", ""},
    };
    for (const auto& line : lines) {
        Result r = Program(line).wait();
        EXPECT_TRUE(r.exitedWith(2)) << line[0] << " " << line.back();
        EXPECT_EQ(r.out, "") << line.back();
        EXPECT_NE(r.err.find("freecell: "), std::string::npos) << r.err;
        // Picks the option out as the last entry but one, so each line in the table must end with
        // an option and its value: for --headless --size 640x1136junk it looks for "--size".
        EXPECT_NE(r.err.find(line[line.size() - 2]), std::string::npos) << r.err;
    }
    // The counterpart of the refused 2023-02-29: in a leap year the same day is accepted and
    // prints two lines.
    Result leap = Program({"--print-daily", "2024-02-29"}).wait();
    EXPECT_TRUE(leap.exitedWith(0));
    EXPECT_EQ(std::count(leap.out.begin(), leap.out.end(), '\n'), 2) << leap.out;
}

TEST_F(ProgramTest, CommandLinesSayWhatTheyDid) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outStart; // what stdout begins with ("" for nothing at all)
        std::string errHas;   // what stderr says ("" for nothing at all)
    };
    const std::string usage = "Usage: freecell [options]\n";
    const std::string deal1 = "JD KD 2S 4C 3S 6D 6S\n";
    // Three codes are told apart: 0 for work done, 1 for a deal that has no solution, and 2 for a
    // refused line, which must leave stdout empty even when the part before the mistake was good.
    const Case cases[] = {
        {{"--print-deal", "1"}, 0, deal1, ""},
        {{"--verbose", "--print-deal", "1"}, 0, deal1, ""},
        {{"--print-deal", "5", "--frames", "abc"}, 2, "", "--frames needs a number"},
        {{"--print-deal", "5", "--frames", "30"}, 2, "", "--frames is for playing, not for --print-deal"},
        {{"--print-deal", "1", "--bogus"}, 2, "", "unknown option --bogus"},
        {{"--print-deal", "1", "--solve", "1"}, 2, "", "--print-deal and --solve do not go together"},
        {{"--solve", "11982"}, 1, "unsolvable\n", ""},
        {{"--solve", "11982", "--headless"}, 2, "", "--headless is for playing, not for --solve"},
        {{"--solve", "1..2", "--size", "1x1"}, 2, "", "--size needs WxH"},
        {{"--print-daily", "2024-06-15", "--data-dir", "x"}, 2, "", "--data-dir is for playing"},
        {{"--print-daily", "2024-06-15", "--lang"}, 2, "", "--lang needs a value"},
        {{"--help"}, 0, usage, ""},
        {{"--print-deal", "1", "--help"}, 0, usage, ""},
        {{"--help", "--bogus"}, 2, "", "unknown option --bogus"},
        {{"--help", "--frames", "abc"}, 2, "", "--frames needs a number"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        Result r = Program(c.args).wait();
        EXPECT_TRUE(r.exitedWith(c.status)) << line << "status " << r.status << "\n" << r.err;
        // Needs a branch of its own: an empty text is a prefix of whatever was printed, so the
        // comparison below would pass without checking anything. The same goes for stderr further
        // down.
        if (c.outStart.empty())
            EXPECT_EQ(r.out, "") << line;
        else
            EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << line;
        if (c.errHas.empty())
            EXPECT_EQ(r.err, "") << line;
        else
            EXPECT_NE(r.err.find("freecell: " + c.errHas), std::string::npos) << line << r.err;
    }
}

TEST_F(ProgramTest, OutputThatCannotBeWrittenIsAnError) {
    const std::vector<std::vector<std::string>> lines = {{"--print-deal", "1"},
                                                         {"--solve", "1"},
                                                         {"--solve", "1..10"},
                                                         {"--print-daily", "2024-06-15"},
                                                         {"--help"}};
    // /dev/full opens normally and fails each write with ENOSPC. It takes the place of the stdout
    // pipe only, so the complaint still arrives through stderr.
    const auto toFullDisk = [] {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, 1) < 0) ::_exit(126);
    };
    for (const auto& line : lines) {
        Result r = Program(line, {}, {}, toFullDisk).wait();
        EXPECT_TRUE(r.exitedWith(4)) << line[0] << " status " << r.status;
        EXPECT_NE(r.err.find(std::string("freecell: cannot write the output: ") + std::strerror(ENOSPC)),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(ProgramTest, AClosedPipeStopsASolveAtOnce) {
    // The reader has gone before the first line: with SIGPIPE ignored every write fails with EPIPE,
    // and the run must stop there rather than solve a million deals into nowhere.
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as usual");
        // Once both ends are closed, descriptor 1 is the writing side of a pipe that has no
        // reader.
        const auto toClosedPipe = [ignored] {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], 1) < 0) ::_exit(126);
            ::close(ends[0]);
            ::close(ends[1]);
            // An ignored signal stays ignored across exec, so the program starts with this
            // setting. A handler would not survive, since exec resets handled signals to their
            // default.
            if (ignored) ::signal(SIGPIPE, SIG_IGN);
        };
        Result r = Program({"--solve", "1..1000000"}, {}, {}, toClosedPipe).wait(120s);
        // Stops here on a timeout, as the status checks below would then be looking at a run that
        // wait() had to kill.
        ASSERT_TRUE(r.finished) << "still solving";
        if (ignored) {
            EXPECT_TRUE(r.exitedWith(4)) << r.status;
            EXPECT_NE(r.err.find(std::string("freecell: cannot write the output: ") + std::strerror(EPIPE)),
                      std::string::npos)
                << r.err;
        } else {
            // With the usual setting the first write kills the program, so there is neither an
            // exit code nor a message to look for.
            EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGPIPE) << r.status;
        }
    }
}

TEST_F(ProgramTest, NoDisplayIsSaidAndEndsTheRun) {
    // With no display SDL would settle for a driver that draws where nobody sees.
    const std::vector<std::vector<std::string>> environments = {
        {"SDL_VIDEODRIVER=dummy"}, {"SDL_VIDEODRIVER=offscreen"}, {}};
    for (const auto& env : environments) {
        // No --headless here, so the program wants a window. Both display names and the driver are
        // taken out of the inherited environment first, which leaves the last round with nothing
        // named at all.
        Result r =
            Program({"--data-dir", data.path()}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, env)
                .wait(30s);
        const std::string which = env.empty() ? "(no driver named)" : env[0];
        EXPECT_TRUE(r.exitedWith(1)) << which << " finished " << r.finished;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << which << ": " << r.err;
    }
}

TEST_F(ProgramTest, StartsPastHostileFilesInPlaceOfItsOwn) {
    // Three ways to trip a plain read: opening a FIFO for reading blocks until a writer comes,
    // /dev/zero has no end, and the last file claims to be 40 GiB long.
    const std::function<void(const std::string&)> kinds[] = {
        [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
        [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
        [](const std::string& p) {
            TempDir::writeFile(p, "");
            // Grows the file by a hole, which takes hardly any disk space where the file system
            // supports sparse files.
            fs::resize_file(p, 40ULL << 30);
        },
    };
    int kind = 0;
    for (const auto& make : kinds) {
        for (const char* name : kGameFiles) {
            // Clears what the round before left. For a link this removes the link itself, not
            // /dev/zero behind it, and in a folder without the file it does nothing.
            fs::remove(data.file(name));
            make(data.file(name));
        }
        Result r = Program(headless(30)).wait(60s);
        EXPECT_TRUE(r.exitedWith(0)) << "kind " << kind << " finished " << r.finished << "\n" << r.err;
        // The game dealt and saved over what was there.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data.file("save.adv")))) << kind;
        EXPECT_GT(fs::file_size(data.file("save.adv")), 100u) << kind;
        ++kind;
    }
}

TEST_F(ProgramTest, CommandLineModesMapNoneOfTheGamesWindowSoundOrFontLibraries) {
    // The loader names each library it maps: printing maps none of the game's, playing maps them all.
    const std::vector<std::string> loads = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                            "LD_DEBUG=libs"};
    const std::vector<std::vector<std::string>> lines = {{"--print-deal", "1"},
                                                         {"--solve", "1"},
                                                         {"--solve", "1..3"},
                                                         {"--print-daily", "2024-06-15"},
                                                         {"--help"}};
    for (const auto& line : lines) {
        Result r = Program(line, {}, loads).wait();
        EXPECT_TRUE(r.exitedWith(0)) << line[0];
        EXPECT_FALSE(r.out.empty()) << line[0];
        // Shows that the loader did report its libraries. Without this, a silent loader would let
        // the checks for absent names pass for nothing.
        ASSERT_NE(r.err.find("libc.so"), std::string::npos) << "the loader said nothing: " << r.err;
        for (const char* library : {"libSDL2", "libfontconfig", "libfreetype", "libfreecell-game"})
            EXPECT_EQ(r.err.find(library), std::string::npos) << line[0] << " maps " << library;
    }
    // The other half of the proof: the names do turn up when the game plays, so their absence
    // above isn't due to a misspelt library.
    Result play = Program(headless(10), {}, loads).wait();
    EXPECT_TRUE(play.exitedWith(0));
    for (const char* library : {"libSDL2-2.0", "libSDL2_ttf", "libfontconfig", "libfreecell-game"})
        EXPECT_NE(play.err.find(library), std::string::npos) << "playing did not map " << library;
}

TEST_F(ProgramTest, PrintingNeedsNothingButTheProgramAndPlayingSaysWhatIsMissing) {
    const std::string alone = data.file("bin/freecell");
    fs::create_directories(data.file("bin"));
    // Copies the executable alone into an empty folder, so that nothing built next to the original
    // lies beside it.
    fs::copy_file(FREECELL_PROGRAM, alone);
    Result deal = Program({"--print-deal", "1"}, {}, {}, {}, alone).wait();
    EXPECT_TRUE(deal.exitedWith(0)) << deal.err;
    // One line for each of the eight columns of a FreeCell deal, the first of which holds seven
    // cards.
    EXPECT_EQ(std::count(deal.out.begin(), deal.out.end(), '\n'), 8) << deal.out;
    Result solve = Program({"--solve", "1"}, {}, {}, {}, alone).wait();
    EXPECT_TRUE(solve.exitedWith(0)) << solve.err;
    Result play = Program({"--headless", "--data-dir", data.file("d"), "--frames", "5"}, {},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, {}, alone)
                      .wait();
    EXPECT_TRUE(play.exitedWith(1));
    EXPECT_NE(play.err.find("freecell: cannot find the game library (looked for " + data.file("bin/")),
              std::string::npos)
        << play.err;
}

TEST_F(ProgramTest, HeadlessRunChangesNoEnvironmentOnceAThreadRuns) {
    // The fonts are looked up on a thread from the start, and fontconfig reads the environment: a
    // setenv then (for SDL's drivers) could free what it reads. The watch sees every change and how
    // many threads there were.
    const char* asan = std::getenv("ASAN_OPTIONS");
    Result r = Program(headless(30), {},
                       {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" ENVIRONMENT_WATCH,
                        // The watch comes before the sanitizer's runtime in the list of libraries.
                        "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"})
                   .wait();
    EXPECT_TRUE(r.exitedWith(0)) << r.err;
    // Without this a watch that failed to load would leave the loop below with no lines, and the
    // test would pass unproved.
    EXPECT_NE(r.err.find("environment-watch: loaded"), std::string::npos) << r.err;
    const std::string prefix = "environment-watch: ";
    // Visits each report in turn. Searching on from at + 1 steps past the one just found, and the
    // line ends before its newline.
    for (size_t at = r.err.find(prefix); at != std::string::npos; at = r.err.find(prefix, at + 1)) {
        const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        // The notice of loading carries a thread count too, but it is not a change to the
        // environment.
        if (line.rfind(prefix + "loaded", 0) == 0) continue;
        // The space after the 1 matters: " with 11 threads" does not contain this text.
        EXPECT_NE(line.find(" with 1 threads"), std::string::npos) << line;
    }
}

TEST_F(ProgramTest, SecondCopyOnTheSameDataIsTurnedAway) {
    Program first(headless(100000000));
    // Waits until the first copy has saved, so that the second surely meets a running game and the
    // two don't race for the folder.
    ASSERT_TRUE(appears(data.file("save.adv")));
    Result second = Program(headless(10)).wait();
    EXPECT_TRUE(second.exitedWith(1));
    EXPECT_NE(second.err.find("another copy of the game is using " + data.path()), std::string::npos)
        << second.err;
    // The first keeps playing until told to stop, then ends as usual.
    first.signal(SIGTERM);
    Result r = first.wait();
    EXPECT_TRUE(r.exitedWith(0)) << r.err;
    // Once it has gone, a new copy may start.
    EXPECT_TRUE(Program(headless(10)).wait().exitedWith(0));
}

TEST_F(ProgramTest, TheLockIsNeverBypassedNorOpenedThroughALink) {
    const bool root = ::geteuid() == 0;
    TempDir outside;
    const std::string lock = data.file("freecell.lock");
    const std::string target = outside.file("target");
    struct Case {
        const char* what;
        std::function<void()> make;
        bool asNobody = false;
    };
    const Case cases[] = {
        {"no lock file", [] {}},
        {"a lock file at mode 000",
         [&] {
             TempDir::writeFile(lock, "");
             fs::permissions(lock, fs::perms::none);
         }},
        // Root opens a file whatever its mode: the same again as an ordinary user.
        {"a lock file at mode 000, for an ordinary user",
         [&] {
             TempDir::writeFile(lock, "");
             fs::permissions(lock, fs::perms::none);
         },
         true},
        {"a dangling symlink", [&] { fs::create_symlink(target, lock); }},
        {"a symlink to a file outside",
         [&] {
             TempDir::writeFile(target, "not the game's");
             fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(target, lock);
         }},
        {"a symlink to a folder outside",
         [&] {
             fs::create_directories(target);
             fs::create_symlink(target, lock);
         }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This row can run only when the tests are root, since setuid() needs that, and when the
        // program can be reached by others. Otherwise it is named and passed over, and the
        // remaining rows still run.
        if (c.asNobody && (!root || !othersCanRun(FREECELL_PROGRAM))) {
            std::printf("skipped %s: no ordinary user to run the program as\n", c.what);
            continue;
        }
        // Each row starts from an empty folder. A daily.adv left from the row before would satisfy
        // appears() before the new copy had started.
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        // The target lies outside the data folder and so needs clearing by itself, or the file
        // made for one row would be there for the next.
        fs::remove_all(target);
        // The folder was just made by root; uid 65534 must be able to create its files in it.
        if (c.asNobody) fs::permissions(data.path(), fs::perms::all);
        c.make();
        const std::function<void()> inChild = [&c] {
            if (c.asNobody && ::setuid(65534) != 0) ::_exit(126);
        };
        const std::vector<std::string> quiet = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        Program first(headless(100000000), {}, quiet, inChild);
        ASSERT_TRUE(appears(data.file("daily.adv"))) << "the first copy never started";
        Result second = Program(headless(10), {}, quiet, inChild).wait();
        EXPECT_TRUE(second.exitedWith(1)) << "a second copy ran beside the first";
        EXPECT_NE(second.err.find("another copy of the game is using " + data.path()), std::string::npos)
            << second.err;
        if (fs::is_regular_file(target)) {
            const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            // flock() locks belong to each open of a file, so this attempt fails if the game holds
            // the target through the link. LOCK_NB makes it fail at once instead of waiting.
            EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the game locked a file outside its folder";
            ::close(fd);
        }
        first.signal(SIGTERM);
        Result r = first.wait();
        EXPECT_TRUE(r.exitedWith(0)) << r.err;
        // The first copy must have run without a complaint: getting past an odd lock file is no
        // reason for a message.
        EXPECT_EQ(r.err.find("freecell: "), std::string::npos) << r.err;
        // The lock is a file of the game's own, and nothing outside was made or touched.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
        if (std::string(c.what) == "a symlink to a file outside") {
            EXPECT_EQ(TempDir::readFile(target), "not the game's");
            EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        } else if (std::string(c.what) == "a symlink to a folder outside") {
            EXPECT_EQ(TempDir::list(target), std::vector<std::string>{});
        } else {
            // In the other rows nothing was put outside. Opening the dangling link in a way that
            // creates files would have made the target.
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
        // Expects one entry where the target exists and none elsewhere, so a stray file under
        // another name is noticed as well.
        EXPECT_EQ(TempDir::list(outside.path()).size(), fs::exists(fs::symlink_status(target)) ? 1u : 0u);
    }

    // A folder in its place is never removed: the game says so and does not start.
    fs::remove_all(data.path());
    // The inner folder makes the one in the lock's place non-empty, and its survival is checked
    // after the run.
    fs::create_directories(data.file("freecell.lock/mine"));
    Result r = Program(headless(10)).wait();
    EXPECT_TRUE(r.exitedWith(1));
    EXPECT_NE(r.err.find("freecell: cannot lock " + lock + ": "), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(data.file("freecell.lock/mine")));
    EXPECT_FALSE(fs::exists(data.file("save.adv"))) << "the game started anyway";
}

TEST_F(ProgramTest, NoUsableFontIsSaidInOneLine) {
    // A font configuration that names no folder of fonts.
    const std::string config = data.file("fonts.conf");
    TempDir::writeFile(config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                               "<fontconfig><cachedir>" +
                                   data.file("fc-cache") + "</cachedir></fontconfig>\n");
    const std::string line =
        "freecell: no usable font found (fontconfig offers none): the game's text cannot be "
        "drawn\n";
    Result none = Program(headless(10), {},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "FONTCONFIG_FILE=" + config})
                      .wait();
    EXPECT_TRUE(none.exitedWith(0)) << none.err;
    const size_t at = none.err.find(line);
    EXPECT_NE(at, std::string::npos) << none.err;
    // Searches on after the message just found: another "freecell: " there would be a second
    // complaint. If the message was not found, at + 1 wraps to 0 and the whole text is searched.
    EXPECT_EQ(none.err.find("freecell: ", at + 1), std::string::npos) << "one line: " << none.err;
    // The control run with the machine's usual fonts. Its silence shows that the message came from
    // the configuration above.
    Result fonts = Program(headless(10)).wait();
    EXPECT_TRUE(fonts.exitedWith(0)) << fonts.err;
    EXPECT_EQ(fonts.err.find("freecell: "), std::string::npos) << fonts.err;
}

// Processes whose parent is this one, by pid and name.
std::vector<std::pair<pid_t, std::string>> childProcesses() {
    std::vector<std::pair<pid_t, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename();
        // Entries of /proc named by digits alone are processes; names such as "self" and "sys" are
        // passed over.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = TempDir::readFile(entry.path() / "stat");
        // "pid (name) state ppid ...": the name may hold spaces and brackets, the last ')' ends it.
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        int ppid = 0;
        char state = 0;
        // Reads the two fields after the name, the state letter and the parent's pid, and keeps
        // only direct children of this test process.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != ::getpid())
            continue;
        // From "42 (a) b) S 7" this takes pid 42 and the name "a) b": atoi() stops at the space,
        // and the substring runs between the first opening and the last closing bracket.
        found.emplace_back(std::atoi(stat.c_str()), stat.substr(open + 1, close - open - 1));
    }
    return found;
}

// An X server of its own on a free display, ended with the test.
class VirtualDisplay {
  public:
    // Returns once the server has written its number, so the display is ready for clients by then.
    // If the server can't be started, its end of the pipe closes, the read returns 0 and the name
    // stays empty.
    VirtualDisplay() {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Xvfb picks a free display and writes its number on fd 3 once it takes clients.
            ::dup2(ready[1], 3);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten",
                    "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char c = 0;
        // Takes single bytes up to the newline: "99" and a line end give "99", which becomes ":99"
        // below. The parent's write end must be closed before this, or a dead server would leave
        // the read waiting for ever.
        while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n')
            name_ += c;
        ::close(ready[0]);
        if (!name_.empty()) name_ = ":" + name_;
    }
    // SIGTERM gives the server a chance to remove its own files, and the wait leaves no zombie
    // behind.
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // Not copyable, as two destructors would signal and reap the same pid.
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Lets the search for leftover processes tell the server from what the game started.
    pid_t pid() const { return pid_; }
    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

TEST_F(ProgramTest, NothingTheGameStartsOutlivesIt) {
    // A session bus is started on demand only for a real display, by dbus-launch.
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/dbus-launch"))
        GTEST_SKIP() << "needs Xvfb and dbus-launch (apt-get install xvfb dbus-x11)";
    // Whatever the run leaves behind is handed to this process, not to init, and so can be found.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // No bus named, and a bus named by an empty text.
    for (const std::vector<std::string>& bus : {std::vector<std::string>{}, {"DBUS_SESSION_BUS_ADDRESS="}}) {
        SCOPED_TRACE(bus.empty() ? "no bus named" : "an empty name");
        // Removed so that appears() waits for this round's save and not the one before.
        fs::remove(data.file("save.adv"));
        std::vector<std::string> env = {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), bus.begin(), bus.end());
        {
            // Lives in a block of its own, so the game has been reaped before the children are
            // listed and can't be taken for a leftover.
            Program game({"--data-dir", data.path()},
                         {"DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, env);
            EXPECT_TRUE(appears(data.file("save.adv"))) << "the window never came up";
            // Leaves time for helpers that start after the first save, which would otherwise be
            // missed.
            std::this_thread::sleep_for(500ms);
            game.signal(SIGTERM);
            Result r = game.wait();
            EXPECT_TRUE(r.exitedWith(0)) << r.err;
        }
        // Gives helpers a moment to end by themselves and orphans time to be handed to this
        // process.
        std::this_thread::sleep_for(300ms);
        std::vector<std::string> left;
        for (const auto& [pid, name] : childProcesses()) {
            if (pid == display.pid()) continue;
            // Noted first, then killed and reaped, so that a leftover of one round isn't counted
            // again in the next. Comparing the list of names, not a count, makes a failure show
            // what was left.
            left.push_back(name);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        EXPECT_EQ(left, std::vector<std::string>{}) << "still running after the game ended";
    }
}

// The output of a shell command on the display, trimmed of its last line end.
std::string onDisplay(const std::string& display, const std::string& command) {
    std::string out;
    // Goes through a shell, unlike Program, because callers use pipes such as "| head -1". The
    // text is pasted in unquoted, so pass only commands written here and window ids.
    if (FILE* pipe = ::popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    // The window id is put into the middle of later commands, where a line end would cut them in
    // two.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST_F(ProgramTest, FullScreenLeftWithF11GivesTheMaximisedWindowBack) {
    for (const char* tool :
         {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/wmctrl", "/usr/bin/xdotool", "/usr/bin/xprop"})
        if (!fs::exists(tool))
            GTEST_SKIP() << "needs Xvfb, a window manager and its tools (apt-get install openbox wmctrl "
                            "xdotool x11-utils)";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // A bare X server manages no windows. Maximised and full-screen states are requests that a
    // window manager answers, so one has to run on the display.
    const pid_t wm = ::fork();
    if (wm == 0) {
        ::setenv("DISPLAY", display.name().c_str(), 1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execl("/usr/bin/openbox", "openbox", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::this_thread::sleep_for(500ms);
    {
        // Naming `set` here leaves out the dummy video driver, and the inherited one is removed,
        // so SDL opens a real window on this display.
        Program game({"--data-dir", data.path()}, {"SDL_VIDEODRIVER"},
                     {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"});
        std::string window;
        for (int i = 0; i < 100 && window.empty(); ++i) {
            std::this_thread::sleep_for(100ms);
            window = onDisplay(display.name(), "xdotool search --name FreeCell | head -1");
        }
        ASSERT_FALSE(window.empty()) << "the window never came up";
        const auto state = [&] {
            return onDisplay(display.name(), "xprop -id " + window + " _NET_WM_STATE");
        };
        // Looks up to 50 times with 100 ms between, about five seconds plus the time of the
        // commands. It returns a fresh reading whether or not the text was found, so the caller
        // still has to check it.
        const auto waitFor = [&](const char* what) {
            for (int i = 0; i < 50 && state().find(what) == std::string::npos; ++i)
                std::this_thread::sleep_for(100ms);
            return state();
        };
        // Asked again until the window manager has taken the window on (a slow start maps it late).
        for (int i = 0; i < 50 && state().find("MAXIMIZED_HORZ") == std::string::npos; ++i) {
            onDisplay(display.name(), "wmctrl -i -r " + window + " -b add,maximized_vert,maximized_horz");
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_NE(state().find("MAXIMIZED_HORZ"), std::string::npos) << "the window never got maximised";
        std::this_thread::sleep_for(300ms);
        onDisplay(display.name(), "xdotool key --window " + window + " F11");
        EXPECT_NE(waitFor("FULLSCREEN").find("FULLSCREEN"), std::string::npos) << "F11 goes full screen";
        std::this_thread::sleep_for(300ms);
        onDisplay(display.name(), "xdotool key --window " + window + " F11");
        // The maximised flags may stay set under full screen, and then the wait below returns at
        // once. The pause gives the window manager time to drop FULLSCREEN first.
        std::this_thread::sleep_for(300ms);
        const std::string back = waitFor("MAXIMIZED_HORZ");
        EXPECT_EQ(back.find("FULLSCREEN"), std::string::npos) << back;
        EXPECT_NE(back.find("MAXIMIZED_HORZ"), std::string::npos) << "maximised again: " << back;
        EXPECT_NE(back.find("MAXIMIZED_VERT"), std::string::npos) << back;
        game.signal(SIGTERM);
        EXPECT_TRUE(game.wait().exitedWith(0));
    }
    ::kill(wm, SIGTERM);
    ::waitpid(wm, nullptr, 0);
}

TEST_F(ProgramTest, NoSoundCardWritesNothingOnStderr) {
    // alsa-lib says on stderr what it can't find; a machine with no sound card is no fault of the
    // player's. An empty configuration of its own names no card on any machine, and no sound server
    // is reachable, so SDL comes to alsa-lib.
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb (apt-get install xvfb)";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const std::string config = data.file("empty-alsa.conf");
    TempDir::writeFile(config, "");
    // Under the leak checker its list of suppressions used would be the only line.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // Keeps whatever options the tests were started with and adds one more at the end.
    const std::string quietLsan = "LSAN_OPTIONS=" + std::string(lsan ? lsan : "") + ":print_suppressions=0";
    // Neither SDL driver is named, unlike in most tests here, so SDL makes its own choice of sound
    // driver.
    Program game({"--data-dir", data.path()},
                 {"SDL_AUDIODRIVER", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "AUDIODEV", "FREECELL_LOG"},
                 {"DISPLAY=" + display.name(), "ALSA_CONFIG_PATH=" + config, "PULSE_SERVER=unix:/nonexistent",
                  "PIPEWIRE_REMOTE=/nonexistent", quietLsan});
    EXPECT_TRUE(appears(data.file("save.adv"))) << "the window never came up";
    // Messages about sound may come after the first save, so the game gets another second before
    // it is stopped.
    std::this_thread::sleep_for(1s);
    game.signal(SIGTERM);
    const Result r = game.wait();
    EXPECT_TRUE(r.exitedWith(0));
    EXPECT_EQ(r.err, "");
}

TEST_F(ProgramTest, WithoutADataDirTheGameSavesInItsFolderUnderTheUsersData) {
    // No --data-dir: the folder has to come from XDG_DATA_HOME, with the game's own "freecell"
    // folder made inside it.
    const std::vector<std::string> args = {"--headless", "--frames", "30"};
    Result r =
        Program(args, {}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data.path()})
            .wait(60s);
    EXPECT_TRUE(r.exitedWith(0)) << r.err;
    ASSERT_TRUE(fs::is_regular_file(data.file("freecell/save.adv")));
    EXPECT_GT(fs::file_size(data.file("freecell/save.adv")), 100u);
}

TEST_F(ProgramTest, RelativeFoldersAreNamedFromWhereTheGameStarts) {
    const std::string here = data.path();
    // The change of folder happens in the child alone, so the test's own paths are untouched.
    const auto inHere = [here] {
        if (::chdir(here.c_str()) != 0) ::_exit(125);
    };
    const std::vector<std::string> quiet = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    // A known player (two games won) in a folder named in full and in one named from here: the same
    // table, captions and files.
    const std::string wonList = "AgAAAAcAAAADAAAA"; // the won list [7, 3]
    // The text decodes to three little-endian ints, 02 00 00 00, 07 00 00 00 and 03 00 00 00: a
    // count of two, then games 7 and 3.
    TempDir::writeFile(data.file("abs/record.adv"), wonList);
    TempDir::writeFile(data.file("rel/record.adv"), wonList);
    Result full = Program({"--headless", "--frames", "60", "--data-dir", data.file("abs"), "--screenshot",
                           data.file("abs.png")})
                      .wait();
    ASSERT_TRUE(full.exitedWith(0)) << full.err;
    Result relative =
        Program({"--headless", "--frames", "60", "--data-dir", "./rel", "--screenshot", "rel.png"}, {}, quiet,
                inHere)
            .wait();
    ASSERT_TRUE(relative.exitedWith(0)) << relative.err;
    EXPECT_EQ(TempDir::readFile(data.file("rel/record.adv")), wonList);
    EXPECT_FALSE(fs::exists(data.file("rel/record.adv.damaged")));
    // Compared inside EXPECT_TRUE so that a failure doesn't print the bytes of two pictures.
    EXPECT_TRUE(TempDir::readFile(data.file("rel.png")) == TempDir::readFile(data.file("abs.png")))
        << "the relative folder's run shows another table or other captions";

    // The folder is named in full when a second copy is turned away.
    {
        // The daily file is written once the lock is held.
        fs::remove(data.file("rel/daily.adv"));
        Program first({"--headless", "--frames", "100000000", "--data-dir", "rel"}, {}, quiet, inHere);
        ASSERT_TRUE(appears(data.file("rel/daily.adv")));
        Result second =
            Program({"--headless", "--frames", "10", "--data-dir", "rel"}, {}, quiet, inHere).wait();
        EXPECT_TRUE(second.exitedWith(1));
        // The closing line end is part of the match: the message must end with the full path and
        // its slash, though only "rel" was typed.
        EXPECT_NE(second.err.find("another copy of the game is using " + data.file("rel/") + "\n"),
                  std::string::npos)
            << second.err;
        first.signal(SIGTERM);
        EXPECT_TRUE(first.wait().exitedWith(0));
    }

    // A relative HOME, and a relative XDG_DATA_HOME (which the XDG rules say to ignore).
    for (const char* xdg : {"XDG_DATA_HOME=", "XDG_DATA_HOME=elsewhere"}) {
        fs::remove_all(data.file("home"));
        std::vector<std::string> env = quiet;
        // Both values must be passed over, the empty one and the relative one, so the save lands
        // under HOME. That is relative too and counts from the folder inHere moves to.
        env.insert(env.end(), {"HOME=home", xdg});
        Result r = Program({"--headless", "--frames", "30"}, {}, env, inHere).wait();
        EXPECT_TRUE(r.exitedWith(0)) << xdg << r.err;
        EXPECT_TRUE(fs::is_regular_file(data.file("home/.local/share/freecell/save.adv"))) << xdg;
        EXPECT_FALSE(fs::exists(data.file("elsewhere"))) << xdg;
    }
}

TEST_F(ProgramTest, TheDesktopKeepsStatisticsWholeThroughAKill) {
    // A player from before the statistics: two games won. The program counts them at its first start,
    // then is killed -9 while it plays.
    TempDir::writeFile(data.file("record.adv"), "AgAAAAcAAAADAAAA"); // the won list [7, 3]
    Program game(headless(100000000));
    ASSERT_TRUE(game.started());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(data.file("stats.adv")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // SIGKILL can't be caught, so no save on exit is possible and only what was already on disk
    // counts.
    game.signal(SIGKILL);
    Result killed = game.wait();
    EXPECT_TRUE(WIFSIGNALED(killed.status)) << killed.status;

    const auto wonInFile = [this] {
        const auto text = TempDir::readFile(data.file("stats.adv"));
        std::string bytes;
        // -1 stands for a file that can't be used and can't be mistaken for the expected 2. The
        // limit of 300 is where the field read below ends.
        if (!eng::Base64::decode(text, bytes) || bytes.size() < 300) return -1;
        // The version and the tally count, five kinds of 4 + 13 ints, then the total's count, played, won.
        int won = 0;
        // The offset is 8 + 5 * 56 + 8 = 296, each kind taking 4 + 13 * 4 = 56 bytes, so the four
        // bytes end at 300. memcpy() avoids reading an int from an address that may not be
        // aligned.
        std::memcpy(&won, bytes.data() + 8 + 5 * 56 + 8, sizeof won);
        return bytes[0] == 1 ? won : -1;
    };
    EXPECT_EQ(wonInFile(), 2);
    ASSERT_TRUE(Program(headless(10)).wait().exitedWith(0));
    EXPECT_EQ(wonInFile(), 2) << "read back, not counted again";
    EXPECT_FALSE(fs::exists(data.file("stats.adv.damaged")));
    for (const auto& entry : fs::directory_iterator(data.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(ProgramTest, TemporariesOfInterruptedSavesAreRemovedAtStart) {
    // Each is a name the game uses, then ".tmp." and two numbers. The foreign names come close on
    // purpose: "recordx.adv" and "save.adv.bak" would be lost to a match on the beginning or on
    // ".tmp." alone.
    const std::vector<std::string> stale = {
        "save.adv.tmp.4242.1", "record.adv.tmp.77.3",   "settings.kv.tmp.1.9",
        "daily.adv.tmp.5.6",   "record3.adv.tmp.7.8",   "record-1.adv.tmp.2.2",
        "strings_en.tmp.12.1", "strings.tmp.12.2",      "freecell_sprite.qoi.sheets.tmp.9.1",
        "booking.adv.tmp.3.3", "freecell.lock.tmp.8.1", "stats.adv.tmp.6.4"};
    // Named like temporaries, but of files that are not the game's: someone else's to keep.
    const std::vector<std::string> foreign = {
        "notes.txt",           "notes.txt.tmp.1.2",    "record.txt.tmp.3.4",
        "recordx.adv.tmp.5.6", "save.adv.bak.tmp.7.8", "sheets.tmp.1.1"};
    for (const auto& name : stale)
        TempDir::writeFile(data.file(name), "cut short");
    for (const auto& name : foreign)
        TempDir::writeFile(data.file(name), "mine");
    ASSERT_TRUE(Program(headless(10)).wait().exitedWith(0));
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(data.file(name))) << name;
    for (const auto& name : foreign)
        EXPECT_EQ(TempDir::readFile(data.file(name)), "mine") << name;
}

TEST_F(ProgramTest, FailedSaveIsToldOnStderrAndTheGameGoesOn) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> inChild;
        std::string reason;
    };
    const std::string dir = data.path();
    const Case cases[] = {
        {"a folder in place of the file",
         [&] { fs::create_directories(data.file("save.adv/inside")); },
         {},
         std::strerror(EISDIR)},
        {"a read-only folder",
         [&] {
             // Root writes anywhere, so the program then runs as nobody.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
         },
         [root] {
             if (root && ::setuid(65534) != 0) ::_exit(126);
         },
         std::strerror(EACCES)},
        {"a full disk", [] {},
         [] {
             // Writes of more than a few bytes fail part way, as on a full disk.
             ::signal(SIGXFSZ, SIG_IGN);
             // A limit of 16 bytes lets a tiny write through and cuts a longer one. With SIGXFSZ
             // ignored the write fails with EFBIG instead of killing the program, and both
             // settings last across exec.
             struct rlimit small {};
             small.rlim_cur = small.rlim_max = 16;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (root && std::string(c.what) == "a read-only folder" && !othersCanRun(FREECELL_PROGRAM)) {
            std::printf("skipped %s: the program is out of reach of an unprivileged user\n", c.what);
            continue;
        }
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Set outright, so the starting mode doesn't depend on the umask. Others may read and
        // enter the folder but not write to it.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        c.prepare();
        Result r =
            Program(headless(30), {}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, c.inChild).wait();
        // Gives the owner full rights again, without which an ordinary user could not delete what
        // lies in the read-only folder, here or at the end of the test.
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_TRUE(r.exitedWith(0)) << r.err;
        EXPECT_NE(r.err.find("freecell: cannot save " + data.file("save.adv") + ": " + c.reason + "\n"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(ProgramTest, StopSignalDuringAHeadlessRunSavesFirst) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove(data.file("save.adv"));
        Program run(headless(100000000));
        ASSERT_TRUE(appears(data.file("save.adv")));
        // File times tick coarsely: the marker lies strictly between the deal's save and the signal.
        std::this_thread::sleep_for(30ms);
        TempDir::writeFile(data.file("marker"), "");
        std::this_thread::sleep_for(30ms);
        const auto marker = fs::last_write_time(data.file("marker"));
        // Checks the premise of the test: had the save been written after the marker already, a
        // later time at the end would not prove a save on exit.
        ASSERT_LT(fs::last_write_time(data.file("save.adv")), marker);
        run.signal(sig);
        Result r = run.wait();
        EXPECT_TRUE(r.exitedWith(0)) << "finished " << r.finished << " status " << r.status;
        // Only a save made after the signal can be newer than the marker.
        EXPECT_GT(fs::last_write_time(data.file("save.adv")), marker) << "no exit save";
        EXPECT_GT(fs::file_size(data.file("save.adv")), 100u);
    }
}

} // namespace
