// FileUtils: writable directory, search-path resolution, whole-file reads and atomic writes that leave
// the old file when they fail.
#include "TempDir.h"

#include "FileUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using fctest::TempDir;
namespace fs = std::filesystem;

// Runs the FileUtils singleton against real files, links and folders, then checks both the
// returned values and what is left on disk. The fixture gives each test its own temporary folder,
// and because the singleton outlives a test it saves the resource root and search paths and puts
// them back. The working directory, resource limits and failure handler are process-wide too, so
// the tests that change them undo that themselves. Most write tests end by listing the folder,
// since a leftover temporary would show there even when the return value is right.
eng::FileUtils* files() {
    return eng::FileUtils::getInstance();
}

// Restores an environment variable when the test ends.
class EnvGuard {
  public:
    explicit EnvGuard(const char* name) : name_(name) {
        // getenv() returns a pointer into the environment, which a later setenv() may invalidate,
        // so the value is copied before the test changes anything.
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (had_) value_ = v;
    }
    ~EnvGuard() {
        if (had_)
            ::setenv(name_, value_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    // Tells an unset variable from one set to the empty string; value_ is empty in both cases.
    bool had_ = false;
    std::string value_;
};

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.useAsWritable();
        // Saved before the test body can change them; TearDown() puts back exactly these two
        // settings.
        savedRoot = files()->getResourceRoot();
        savedPaths = files()->getSearchPaths();
    }
    // GoogleTest calls this even after a failed ASSERT has left the test body early, so the
    // restoring belongs here and not at the end of each test.
    void TearDown() override {
        files()->setResourceRoot(savedRoot);
        files()->setSearchPaths(savedPaths);
    }
    TempDir dir;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(FileUtilsTest, WritablePathGetsSlashAndIsCreated) {
    // Three missing levels and no trailing slash: the setter has to create the whole chain and
    // append the slash itself.
    std::string nested = dir.path() + "a/b/c";
    files()->setWritablePath(nested);
    EXPECT_EQ(files()->getWritablePath(), nested + "/");
    EXPECT_TRUE(fs::is_directory(nested));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
    // Both guards are made before the first setenv(), so they hold the values the process started
    // with.
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        bool set;
        std::string xdg, expected;
    } cases[] = {
        {true, dir.path() + "xdg", dir.path() + "xdg/freecell/"},
        {false, "", dir.path() + "home/.local/share/freecell/"},
        {true, "relative/ignored", dir.path() + "home/.local/share/freecell/"},
    };
    ::setenv("HOME", (dir.path() + "home").c_str(), 1);
    files()->setDataFolderName("freecell");
    // An absolute XDG_DATA_HOME is used as the base; when it is unset or relative, the base
    // becomes HOME plus .local/share. The data folder name is appended either way.
    for (const Case& c : cases) {
        if (c.set)
            ::setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        // An empty path asks for the default folder, worked out from the environment as it is now,
        // so this call has to follow the changes to the variables.
        files()->setWritablePath("");
        EXPECT_EQ(files()->getWritablePath(), c.expected) << c.xdg;
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // TearDown() does not reset the writable path, so the default folder chosen above is replaced
    // here.
    dir.useAsWritable();
}

TEST_F(FileUtilsTest, RelativeFoldersAreTakenFromTheWorkingDirectoryOnce) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process. It is moved into the temporary folder so
    // that relative names have a known absolute result.
    fs::current_path(dir.path());
    struct Case {
        const char* given;
        std::string expected;
    } cases[] = {
        {"rel", dir.path() + "rel/"},
        {"./rel/", dir.path() + "rel/"},
        {"a/../b", dir.path() + "a/../b/"},
        {".", dir.path()},
    };
    // The result is made absolute but not fully normalised: a leading "./" goes and "." is the
    // folder itself, while "a/../b" keeps its "..".
    for (const Case& c : cases) {
        files()->setWritablePath(c.given);
        EXPECT_EQ(files()->getWritablePath(), c.expected) << c.given;
        // For "a/../b" this also needs "a" to exist, because the system walks through it before
        // going back up.
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.given;
    }
    // A relative HOME names its folder from here too; a relative XDG_DATA_HOME is still ignored.
    ::setenv("HOME", "home", 1);
    files()->setDataFolderName("freecell");
    for (const char* xdgValue : {"", "relative/ignored"}) {
        ::setenv("XDG_DATA_HOME", xdgValue, 1);
        files()->setWritablePath("");
        EXPECT_EQ(files()->getWritablePath(), dir.path() + "home/.local/share/freecell/") << xdgValue;
    }
    // Once set, the folder stays where it was whatever the working directory becomes.
    files()->setWritablePath("rel");
    // If "rel" were resolved only when asked for, the answer would now be "/rel/".
    fs::current_path("/");
    EXPECT_EQ(files()->getWritablePath(), dir.path() + "rel/");
    fs::current_path(before);
    dir.useAsWritable();
}

TEST_F(FileUtilsTest, TheAppsOwnFilesAreReadAtTheirPathNeverAmongTheAssets) {
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    std::string root = dir.path() + "assets";
    // The same relative name exists twice: among the assets, reachable through the search path,
    // and under the working directory. The contents tell which one was read.
    TempDir::writeFile(root + "/freecell/data/save.adv", "the asset");
    TempDir::writeFile(dir.file("data/save.adv"), "the player's");
    files()->setResourceRoot(root);
    files()->setSearchPaths({"freecell"});
    std::string out;
    ASSERT_TRUE(eng::FileUtils::getContentsAtPath("data/save.adv", out));
    EXPECT_EQ(out, "the player's");
    ASSERT_TRUE(eng::FileUtils::getContentsAtPath(dir.file("data/save.adv"), out));
    EXPECT_EQ(out, "the player's");
    EXPECT_TRUE(eng::FileUtils::isRegularFileAtPath("data/save.adv"));
    // With the player's file gone, the asset is the only file left under that name, so a fallback
    // to the search paths would show up as a successful read.
    fs::remove(dir.file("data/save.adv"));
    EXPECT_FALSE(eng::FileUtils::getContentsAtPath("data/save.adv", out)) << "never the asset in its place";
    EXPECT_FALSE(eng::FileUtils::isRegularFileAtPath("data/save.adv"));
    EXPECT_FALSE(eng::FileUtils::isRegularFileAtPath(dir.file("data")));
    // Names are still looked up among the assets.
    EXPECT_EQ(files()->getDataFromFile("data/save.adv"), "the asset");
    fs::current_path(before);
}

TEST_F(FileUtilsTest, ResolvesNamesThroughSearchPathsThenRoot) {
    std::string root = dir.path() + "assets";
    TempDir::writeFile(root + "/freecell/a.txt", "A");
    TempDir::writeFile(root + "/other/a.txt", "other A");
    TempDir::writeFile(root + "/freecell/sub/c.txt", "C");
    TempDir::writeFile(root + "/b.txt", "B");
    fs::create_directories(root + "/freecell/dir.png");
    files()->setResourceRoot(root);
    // Both folders hold an a.txt, so the order given here decides which one is found.
    files()->setSearchPaths({"other", "freecell"});

    struct Case {
        std::string name, expected;
    } cases[] = {
        {"a.txt", root + "/other/a.txt"}, // first search path wins
        {"sub/c.txt", root + "/freecell/sub/c.txt"},
        {"b.txt", root + "/b.txt"}, // root searched last
        {"missing.txt", ""},
        {"dir.png", ""}, // a directory is not a file
        {"", ""},
        {root + "/b.txt", root + "/b.txt"}, // absolute passes through
        {root + "/nothing", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.expected) << c.name;
        // An empty path is the sign for "not found", so existence must agree with it for each
        // name.
        EXPECT_EQ(files()->isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    EXPECT_EQ(files()->getDataFromFile("sub/c.txt"), "C");
    // The new list replaces the old one: a.txt, just resolved to the copy in "other", must now
    // come from "freecell".
    files()->setSearchPaths({"freecell"});
    EXPECT_EQ(files()->getStringFromFile("a.txt"), "A");
}

TEST_F(FileUtilsTest, ReadsBinaryAndTellsMissingFromEmpty) {
    // The length is passed because the text holds a NUL, at which the constructor without a length
    // would stop.
    std::string bytes("a\0b\xff\n", 5);
    TempDir::writeFile(dir.file("bin"), bytes);
    TempDir::writeFile(dir.file("empty"), "");
    std::string out = "x";
    EXPECT_TRUE(files()->getContents(dir.file("bin"), out));
    EXPECT_EQ(out, bytes);
    // An empty file is a success that overwrites the output; a missing one returns false and
    // leaves it alone.
    EXPECT_TRUE(files()->getContents(dir.file("empty"), out));
    EXPECT_EQ(out, "");
    // Refilled so that the two failing reads below can be seen to leave the output untouched.
    out = "x";
    EXPECT_FALSE(files()->getContents(dir.file("missing"), out));
    EXPECT_FALSE(files()->getContents(dir.path(), out)); // a directory
    EXPECT_EQ(out, "x");
    // Here a missing file gives the same empty string as an empty one; only the result of
    // getContents() tells them apart.
    EXPECT_EQ(files()->getDataFromFile(dir.file("missing")), "");
}

TEST_F(FileUtilsTest, AtomicWriteCreatesReplacesAndLeavesNoTemporary) {
    std::string target = dir.file("f.adv");
    ASSERT_TRUE(files()->writeFileAtomically(target, "first"));
    EXPECT_EQ(TempDir::readFile(target), "first");
    ASSERT_TRUE(files()->writeFileAtomically(target, std::string("sec\0nd", 6)));
    EXPECT_EQ(TempDir::readFile(target), std::string("sec\0nd", 6));
    // The pieces are written one after another with nothing between them, and an empty piece adds
    // nothing: "pie" + "" + "ces".
    ASSERT_TRUE(files()->writeFileAtomically(target, std::vector<std::string_view>{"pie", "", "ces"}));
    EXPECT_EQ(TempDir::readFile(target), "pieces");
    ASSERT_TRUE(files()->writeFileAtomically(target, ""));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"f.adv"});
    EXPECT_TRUE(files()->removeFile(target));
    // The file is already gone, and removing nothing counts as failure.
    EXPECT_FALSE(files()->removeFile(target));
}

TEST_F(FileUtilsTest, FailedRenameLeavesTargetAndNoTemporary) {
    // rename() cannot put a file over a non-empty directory.
    std::string target = dir.file("f.adv");
    // Writing a file below it makes the target itself a folder with something in it.
    TempDir::writeFile(target + "/inside", "old");
    EXPECT_FALSE(files()->writeFileAtomically(target, "new"));
    EXPECT_EQ(TempDir::readFile(target + "/inside"), "old");
    EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"f.adv"});
}

TEST_F(FileUtilsTest, MissingDirectoryOrBadPathFails) {
    // A write does not create missing parent folders, unlike setWritablePath().
    EXPECT_FALSE(files()->writeFileAtomically(dir.file("no/such/dir/f"), "x"));
    EXPECT_FALSE(files()->writeFileAtomically("", "x"));
    EXPECT_FALSE(files()->writeFileAtomically(dir.path(), "x"));
}

TEST_F(FileUtilsTest, ReadOnlyDirectoryLeavesOldFile) {
    std::string sub = dir.path() + "ro";
    std::string target = sub + "/f.adv";
    TempDir::writeFile(target, "old");
    ::chmod(dir.path().c_str(), 0755); // reachable by the unprivileged child
    ::chmod(sub.c_str(), 0555);
    // Root ignores directory permissions, so the write is tried as an unprivileged user in a child.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Giving up root cannot be undone, which is why it happens in the child: the parent keeps
        // its rights for the clean-up. _exit() ends the child without running the test framework's
        // exit handlers a second time.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
        bool wrote = eng::FileUtils::getInstance()->writeFileAtomically(target, "new");
        ::_exit(wrote ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(sub.c_str(), 0755);
    // The permissions are already back, so a failure here still leaves a folder that can be
    // cleared. A child killed by a signal has no exit status, hence this check before reading it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write succeeded, 3: could not drop privileges";
    EXPECT_EQ(TempDir::readFile(target), "old");
    EXPECT_EQ(TempDir::list(sub), std::vector<std::string>{"f.adv"});
}

TEST_F(FileUtilsTest, WriteCutShortLeavesOldFileAndNoTemporary) {
    // A file-size limit makes write() fail part way, as a full disk would.
    std::string target = dir.file("f.adv");
    TempDir::writeFile(target, "old");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; when it is ignored, write() fails with EFBIG instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 5000 bytes against a limit of 1000. The result is kept and checked only after the limit is
    // lifted, since the limit also covers test output redirected to a file.
    bool wrote = files()->writeFileAtomically(target, std::string(5000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(TempDir::readFile(target), "old");
    EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"f.adv"});
}

TEST_F(FileUtilsTest, OnlyBoundedRegularFilesAreRead) {
    // Each would block for ever or read without end if it were opened and read like a file.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // A link is judged by what it points to: this one leads to a device and is refused, while
    // "link" below leads to a regular file and is read.
    fs::create_symlink("/dev/zero", dir.file("zero"));
    { std::ofstream touch(dir.file("sparse")); }
    // The size is set without writing data, so the file takes almost no disk space. The ULL
    // matters, as 40 << 30 does not fit in an int.
    fs::resize_file(dir.file("sparse"), 40ULL << 30); // 40 GB of holes
    TempDir::writeFile(dir.file("ten"), "0123456789");
    fs::create_symlink(dir.file("ten"), dir.file("link"));

    struct Case {
        const char* name;
        size_t maxBytes;
        bool reads;
    };
    // The limit is inclusive: the ten-byte file is read with a limit of 10 and refused with 9.
    const Case cases[] = {
        {"fifo", eng::FileUtils::kMaxReadBytes, false},
        {"zero", eng::FileUtils::kMaxReadBytes, false},
        {"sparse", eng::FileUtils::kMaxReadBytes, false},
        {"ten", 9, false},
        {"ten", 10, true},
        {"link", 10, true},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        EXPECT_EQ(files()->getContents(dir.file(c.name), out, c.maxBytes), c.reads)
            << c.name << " " << c.maxBytes;
        // A file over the limit is refused whole, not cut to fit, so the output keeps its "x".
        EXPECT_EQ(out, c.reads ? "0123456789" : "x") << c.name;
    }
}

TEST_F(FileUtilsTest, FailedWritesAreToldWithPathAndReason) {
    std::vector<std::pair<std::string, std::string>> told;
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    files()->setWriteFailureHandler(
        [&told](const std::string& path, const std::string& reason) { told.emplace_back(path, reason); });
    TempDir::writeFile(dir.file("folder/inside"), "old");

    EXPECT_TRUE(files()->writeFileAtomically(dir.file("fine.adv"), "ok"));
    EXPECT_FALSE(files()->writeFileAtomically(dir.file("folder"), "new"));
    EXPECT_FALSE(files()->writeFileAtomically(dir.file("no/such/f.adv"), "new"));
    // An empty handler switches the telling off; the failed write after it still returns false but
    // adds nothing to the list.
    files()->setWriteFailureHandler({});
    EXPECT_FALSE(files()->writeFileAtomically(dir.file("folder"), "unheard"));

    const std::vector<std::pair<std::string, std::string>> expected = {
        {dir.file("folder"), std::strerror(EISDIR)},
        {dir.file("no/such/f.adv"), std::strerror(ENOENT)},
    };
    // Comparing the whole list also proves that the successful write told nothing and that each
    // failure was told once, in order.
    EXPECT_EQ(told, expected);
}

TEST_F(FileUtilsTest, RemovesOnlyTemporariesOfInterruptedWrites) {
    const std::vector<std::string> stale = {"save.adv.tmp.123.4", "record12.adv.tmp.99.100",
                                            "settings.kv.tmp.1.1"};
    // Each name misses the form name.tmp.number.number in one way: nothing before ".tmp", one
    // number only, a letter in place of or after a number, an empty number, or no dot before
    // "tmp".
    const std::vector<std::string> kept = {"save.adv",         ".tmp.1.2",       "save.adv.tmp.12",
                                           "save.adv.tmp.x.1", "notes.tmp.1.2a", "save.adv.tmp..1",
                                           "tmp.1.2"};
    for (const auto& name : stale)
        TempDir::writeFile(dir.file(name), "part");
    for (const auto& name : kept)
        TempDir::writeFile(dir.file(name), "keep");
    // The name fits the pattern, but it is a folder, so it has to stay.
    fs::create_directory(dir.file("folder.tmp.1.2"));

    EXPECT_EQ(eng::FileUtils::removeStaleTempFiles(dir.path()), static_cast<int>(stale.size()));
    std::vector<std::string> left = kept;
    left.push_back("folder.tmp.1.2");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(TempDir::list(dir.path()), left);
    // A missing folder counts as nothing to remove, not as an error.
    EXPECT_EQ(eng::FileUtils::removeStaleTempFiles(dir.file("missing")), 0);
}

TEST_F(FileUtilsTest, RemovesOnlyTemporariesOfTheFilesItIsToldAreItsOwn) {
    for (const char* name : {"save.adv.tmp.1.2", "notes.txt.tmp.1.2", "save.adv", "save.tmp.3.4"})
        TempDir::writeFile(dir.file(name), "part");
    std::vector<std::string> asked;
    const auto own = [&asked](std::string_view name) {
        // Copied into a string, as the view need not stay valid after the call.
        asked.emplace_back(name);
        return name == "save.adv";
    };
    EXPECT_EQ(eng::FileUtils::removeStaleTempFiles(dir.path(), own), 1);
    EXPECT_EQ(TempDir::list(dir.path()),
              (std::vector<std::string>{"notes.txt.tmp.1.2", "save.adv", "save.tmp.3.4"}));
    std::sort(asked.begin(), asked.end());
    // Three names for four files: the plain save.adv has no temporary ending, so it is not put to
    // the predicate. "save.adv" comes from save.adv.tmp.1.2.
    EXPECT_EQ(asked, (std::vector<std::string>{"notes.txt", "save", "save.adv"})) << "the name before .tmp";
}

} // namespace
