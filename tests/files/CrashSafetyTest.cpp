// Crash safety of saves: a saver killed at random moments always leaves a file holding exactly the
// old or the new content.
#include "TempDir.h"

#include "BufferNimbo.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fctest::TempDir;

// Builds content that is recognisable by both size and values: a counted list of multiples of the
// seed, then a string naming the seed. A file mixing parts of two patterns can therefore equal
// neither of them.
BufferNimbo pattern(int ints, int seed) {
    BufferNimbo b;
    std::vector<int> values;
    for (int i = 0; i < ints; ++i)
        values.push_back(i * seed);
    b.WriteIntVector(values);
    b.WriteString("end of " + std::to_string(seed));
    return b;
}

TEST(CrashSafety, KilledSaverLeavesOldOrNewContent) {
    TempDir dir;
    dir.useAsWritable();
    eng::Log::setSink([](const std::string&) {});
    BufferNimbo first = pattern(30000, 3), second = pattern(45000, 7);
    const std::string firstBytes = first.ToFileBytes(false), secondBytes = second.ToFileBytes(false);

    // Kill within about two saves' time so that kills land everywhere in the write cycle.
    auto t0 = std::chrono::steady_clock::now();
    // These saves time the cycle and also put a complete file in place before the first kill. Each
    // round ends with the first pattern, so even a child killed before its first write leaves
    // valid content.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(second.SaveFile("save.adv", true));
        ASSERT_TRUE(first.SaveFile("save.adv", true));
    }
    auto cycle =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0) / 3;
    // The kill delay is drawn from 0 up to this many microseconds. A measured cycle of 5000 gives
    // delays of 0 to 9999, and the floor of 200 keeps the modulo below well away from zero on a
    // fast disk.
    long window = std::max<long>(200, static_cast<long>(cycle.count()) * 2);

    std::mt19937 rng(20240615);
    int sawFirst = 0, sawSecond = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    for (int kill = 0; kill < 200 && std::chrono::steady_clock::now() < deadline; ++kill) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child must never leave this loop, or it would go on running the test as a second
            // copy of the parent.
            for (;;) {
                second.SaveFile("save.adv", true);
                first.SaveFile("save.adv", true);
            }
        }
        ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(window)));
        ::kill(pid, SIGKILL);
        // Waiting reaps the child and guarantees that it has stopped writing before the file is
        // read.
        int status = 0;
        ::waitpid(pid, &status, 0);

        BufferNimbo back;
        back.ReadFile("save.adv", true);
        // The comparison is made on the unencoded bytes, although the file itself is saved
        // encoded.
        std::string bytes = back.ToFileBytes(false);
        bool isFirst = bytes == firstBytes, isSecond = bytes == secondBytes;
        ASSERT_TRUE(isFirst || isSecond) << "after kill " << kill << ": " << bytes.size() << " bytes";
        sawFirst += isFirst;
        sawSecond += isSecond;
    }
    eng::Log::setSink({});
    // How often each content survives depends on timing, so the counts are recorded and not
    // asserted.
    RecordProperty("old_content", sawFirst);
    RecordProperty("new_content", sawSecond);
}

} // namespace
