// The silent audio device: every call accepted, every started effect recorded with its gain and the
// volume at the time, missing files refused.
#include "AppTestOptions.h"
#include "RenderSupport.h"

#include "Audio.h"
#include "AudioRecord.h"
#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "Scheduler.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace {

using eng::Audio;

// The two files hold no decodable sound, so a play that starts here shows that the silent device
// needs a file to exist and never reads its content as audio.
class SilentAudio : public rt::RenderTest {
  protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        rt::writeText(assets.path("click.wav"), "RIFF....WAVE not decoded while silent");
        rt::writeText(assets.path("win.mp3"), "ID3");
        audio = Audio::getInstance();
    }
    // The shared instance, borrowed and not owned.
    Audio* audio = nullptr;
};

// open() is called without naming a driver and still reports success, so callers need no special
// case for a machine without sound. MixerAudio below gets a real mixer from the same class by
// naming the driver.
TEST_F(SilentAudio, DummyDriverGivesTheSilentDevice) {
    EXPECT_TRUE(audio->open());
    EXPECT_TRUE(audio->isSilent());
}

TEST_F(SilentAudio, PlaysAreRecordedWithGainAndTheVolumeOfTheirTime) {
    // One play and its outcome: `starts` is the expectation, the other fields are passed in and
    // then looked for in the record.
    struct Play {
        const char* name;
        float volume, gain, pan;
        bool loop;
        bool starts;
    };
    const Play plays[] = {
        {"click.wav", 1.0f, 0.8f, 0.0f, false, true},
        {"click.wav", 0.0f, 0.8f, 0.0f, false, true}, // muted through the volume: still started
        {"win.mp3", 0.5f, 0.1f, -1.0f, true, true},
        {"missing.wav", 1.0f, 0.8f, 0.0f, false, false},
        {"", 1.0f, 0.8f, 0.0f, false, false},
    };
    std::vector<unsigned> ids;
    // The expected length of the record. It starts at 0, so the test relies on an empty record at
    // its start.
    size_t recorded = 0;
    for (const Play& p : plays) {
        SCOPED_TRACE(p.name);
        // Set before the play because the record keeps the volume of that moment. Volume and gain
        // stay separate: the third row must be recorded as 0.5 and 0.1, not as their product 0.05.
        audio->setEffectsVolume(p.volume);
        const unsigned id = audio->playEffect(p.name, p.loop, 1.0f, p.pan, p.gain);
        if (!p.starts) {
            // Id 0 means that nothing started, for an absent file as for an empty name.
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(eng::AudioRecord::played().size(), recorded)
                << "nothing recorded for a sound that can't start";
            continue;
        }
        EXPECT_GT(id, 0u);
        // Two plays of the same file need different ids too, or stopping one would be ambiguous.
        for (unsigned other : ids)
            EXPECT_NE(id, other);
        ids.push_back(id);
        // An ASSERT, since back() on an empty record would be undefined. The count goes up here,
        // once for each play that started.
        ASSERT_EQ(eng::AudioRecord::played().size(), ++recorded);
        const Audio::Played& r = eng::AudioRecord::played().back();
        EXPECT_EQ(r.name, p.name);
        EXPECT_EQ(r.id, id);
        EXPECT_FLOAT_EQ(r.gain, p.gain);
        EXPECT_FLOAT_EQ(r.volume, p.volume);
        EXPECT_FLOAT_EQ(r.pan, p.pan);
        EXPECT_FLOAT_EQ(r.pitch, 1.0f);
        EXPECT_EQ(r.loop, p.loop);
    }
    // Stopping, pausing and resuming are accepted and change no record.
    audio->stopEffect(ids[0]);
    // An id this test was never given: stopping it must be harmless.
    audio->stopEffect(12345);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    EXPECT_EQ(eng::AudioRecord::played().size(), recorded);
    eng::AudioRecord::clear();
    EXPECT_TRUE(eng::AudioRecord::played().empty());
}

TEST_F(SilentAudio, VolumesClampAndPreloadsTrackExistingFiles) {
    // Pairs of the value set and the value read back: below 0 gives 0, above 1 gives 1. NaN
    // compares false with both bounds, so a clamp made of plain comparisons would let it through;
    // here it has to become 0.
    const float cases[][2] = {{0.5f, 0.5f}, {-1, 0}, {7, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c[0]);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c[1]);
        audio->setMusicVolume(c[0]);
        EXPECT_FLOAT_EQ(audio->getMusicVolume(), c[1]);
    }
    audio->preloadEffect("click.wav");
    // Preloading returns nothing to check, so a missing file shows only in isEffectLoaded staying
    // false.
    audio->preloadEffect("missing.wav");
    EXPECT_TRUE(audio->isEffectLoaded("click.wav"));
    EXPECT_FALSE(audio->isEffectLoaded("missing.wav"));
    audio->unloadEffect("click.wav");
    EXPECT_FALSE(audio->isEffectLoaded("click.wav"));
    // The file holds just the letters ID3, so "playing" is a state the silent device keeps and not
    // a result of decoding.
    audio->playMusic("win.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    // The music was stopped just before, so false here means that the missing file started
    // nothing.
    audio->playMusic("missing.mp3", false);
    EXPECT_FALSE(audio->isMusicPlaying());
}

} // namespace

namespace {

// A short mono 16-bit WAV of silence.
std::string wav(int samples) {
    std::string w;
    // Bytes go out lowest first by shifting, whatever the byte order of the machine: 0x01020304 is
    // written as 04 03 02 01.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        w += static_cast<char>(v & 0xff);
        w += static_cast<char>(v >> 8);
    };
    w += "RIFF";
    // A RIFF size counts what follows this field: 36 more header bytes plus two bytes a sample.
    // For 22050 samples that is 36 + 44100 = 44136.
    u32(36 + samples * 2);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second: 22050 samples of two bytes, 44100. It has to agree with the rate before it
    // and the two-byte frame size after it.
    u32(22050 * 2);
    u16(2);
    u16(16);
    w += "data";
    // The length of the samples alone, without the 44 header bytes. It must match the bytes
    // appended next, or a decoder would see a cut or overlong chunk.
    u32(samples * 2);
    w += std::string(static_cast<size_t>(samples) * 2, '\0');
    return w;
}

// The mixer path on SDL's dummy driver: real decoding, channels and ids, no sound card.
class MixerAudio : public rt::RenderTest {
  protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        // 22050 samples at 22050 a second: one second of sound.
        rt::writeText(assets.path("tick.wav"), wav(22050));
        // This file exists but can't be decoded, which keeps that failure apart from a missing
        // file.
        rt::writeText(assets.path("bad.wav"), "RIFF garbage");
        audio = Audio::getInstance();
        // A skip in SetUp leaves out the test body, but TearDown still runs, so close() is also
        // called on a device that failed to open.
        if (!audio->openWithDriver("dummy")) GTEST_SKIP() << "SDL_mixer can't open the dummy driver here";
    }
    void TearDown() override {
        // The instance is shared between tests, so an open mixer would otherwise carry over into
        // the next one.
        audio->close();
        rt::RenderTest::TearDown();
    }
    Audio* audio = nullptr;
};

TEST_F(MixerAudio, DecodesPlaysStopsAndRecordsLikeTheSilentDevice) {
    EXPECT_FALSE(audio->isSilent());
    audio->preloadEffect("tick.wav");
    EXPECT_TRUE(audio->isEffectLoaded("tick.wav"));
    EXPECT_FALSE(audio->isEffectDecoded("tick.wav")) << "decoded when first played, not before";
    audio->setEffectsVolume(0);
    const unsigned a = audio->playEffect("tick.wav", false, 1.0f, 0.5f, 0.8f);
    EXPECT_GT(a, 0u) << "muted through the volume, still started";
    EXPECT_TRUE(audio->isEffectDecoded("tick.wav"));
    EXPECT_EQ(audio->playEffect("bad.wav", false, 1, 0, 1), 0u) << "undecodable";
    EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
    // The two failed plays left no trace: only the first sound is in the record.
    ASSERT_EQ(eng::AudioRecord::played().size(), 1u);
    EXPECT_FLOAT_EQ(eng::AudioRecord::played()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(eng::AudioRecord::played()[0].gain, 0.8f);
    // More sounds than channels: the oldest make room, every one starts with its own id.
    audio->setEffectsVolume(1);
    std::vector<unsigned> ids;
    // The sounds loop, so none ends by itself and frees its channel; later plays have to take
    // channels from earlier ones.
    for (int i = 0; i < 40; ++i)
        ids.push_back(audio->playEffect("tick.wav", true, 1.0f, 0.0f, 0.5f));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_GT(ids[i], 0u);
        if (i) {
            // Rising ids are also distinct ids, so an id kept for a displaced sound can't name the
            // one that took its channel.
            EXPECT_GT(ids[i], ids[i - 1]);
        }
    }
    audio->stopEffect(ids.back());
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    // Unloading a sound that is playing stops it first.
    audio->playEffect("tick.wav", true, 1, 0, 1);
    audio->unloadEffect("tick.wav");
    EXPECT_FALSE(audio->isEffectLoaded("tick.wav"));
    // WAV also serves as music.
    audio->playMusic("tick.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
}

} // namespace

namespace {

// The device opened by a thread of its own after the next frame, on SDL's dummy driver.
class BackgroundAudio : public rt::RenderTest {
  protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        // A tenth of a second: 2205 samples at 22050 a second.
        rt::writeText(assets.path("tick.wav"), wav(2205));
        audio = Audio::getInstance();
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is.
        eng::Log::setSink({});
        audio->close();
        // Replaces the library name a test may have set, since the shared instance would keep it
        // for later tests.
        audio->setMixerLibrary("");
        rt::RenderTest::TearDown();
    }
    // Lines logged from now on that name `what`.
    void captureLog() {
        // The device opens on another thread, which may log while the test reads, hence the lock
        // around the list.
        eng::Log::setSink([this](const std::string& line) {
            const std::lock_guard<std::mutex> hold(linesLock);
            lines.push_back(line);
        });
    }
    size_t linesNaming(const std::string& what) {
        const std::lock_guard<std::mutex> hold(linesLock);
        // Counts lines, not occurrences: a line that has the text twice counts once.
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(what) != std::string::npos;
        }));
    }
    Audio* audio = nullptr;
    std::mutex linesLock;
    std::vector<std::string> lines;
};

TEST_F(BackgroundAudio, SoundsAskedForBeforeTheDeviceIsReadyWaitForItAndAreHeard) {
    // Before the opening thread starts, and while it may still run.
    for (int frames : {0, 1}) {
        for (bool music : {false, true}) {
            SCOPED_TRACE(testing::Message() << frames << " frames, " << (music ? "music" : "effect"));
            // Each of the four rounds starts closed and with an empty record, because the round
            // before left the device open and its play recorded.
            audio->close();
            eng::AudioRecord::clear();
            audio->openInBackground("dummy");
            EXPECT_TRUE(audio->isSilent()) << "not open before the next frame";
            // With 0 frames the opening hasn't started when the sound is asked for, so the play
            // itself must bring it about; with 1 frame the thread may be anywhere in its work.
            driver->step(frames);
            if (music) {
                audio->playMusic("tick.wav", true);
                EXPECT_TRUE(audio->isMusicPlaying());
            } else {
                EXPECT_GT(audio->playEffect("tick.wav", false, 1, 0, 1), 0u);
                EXPECT_EQ(eng::AudioRecord::played().size(), 1u);
                EXPECT_TRUE(audio->isEffectDecoded("tick.wav"))
                    << "played on the mixer, not the silent device";
            }
            EXPECT_FALSE(audio->isSilent());
        }
    }
}

TEST_F(BackgroundAudio, ClosingWhileTheDeviceOpensWaitsForItThenReopens) {
    audio->openInBackground("dummy");
    driver->step(1);
    // Called right after the frame that starts the opening thread, so the two may overlap.
    // Whichever is first, the device must end up closed.
    audio->close();
    EXPECT_TRUE(audio->isSilent());
    EXPECT_GT(audio->playEffect("tick.wav", false, 1, 0, 1), 0u);
    EXPECT_FALSE(audio->isEffectDecoded("tick.wav")) << "closed: the silent device";
    audio->openInBackground("dummy");
    // Set between the request and the opening: the volume has to survive until the mixer is there,
    // as the last check shows.
    audio->setEffectsVolume(0.5f);
    driver->step(2);
    EXPECT_GT(audio->playEffect("tick.wav", false, 1, 0, 1), 0u);
    EXPECT_TRUE(audio->isEffectDecoded("tick.wav"));
    EXPECT_FLOAT_EQ(eng::AudioRecord::played().back().volume, 0.5f);
}

TEST_F(BackgroundAudio, WithoutAUsableMixerLibraryEverythingStaysSilent) {
    // No such file, and a library without SDL_mixer's functions.
    for (const char* file : {"libno-such-mixer.so.0", "libSDL2-2.0.so.0"}) {
        SCOPED_TRACE(file);
        audio->close();
        eng::AudioRecord::clear();
        // The device is closed and the sink not set at this point, so nothing else touches the
        // list.
        lines.clear();
        captureLog();
        // The name has to be in place before the opening is asked for, as that is what loads the
        // library.
        audio->setMixerLibrary(file);
        audio->openInBackground("dummy");
        driver->step(1);
        // The play waits for the opening to finish, so the checks after it see the final outcome
        // and not a passing state.
        EXPECT_GT(audio->playEffect("tick.wav", false, 1, 0, 1), 0u);
        EXPECT_TRUE(audio->isSilent());
        EXPECT_FALSE(audio->isEffectDecoded("tick.wav"));
        EXPECT_EQ(eng::AudioRecord::played().size(), 1u);
        audio->playMusic("tick.wav", false);
        EXPECT_TRUE(audio->isMusicPlaying());
        audio->stopMusic(true);
        driver->step(1);
        // Counted after an effect and a piece of music, neither of which may log the failure
        // again, and before the direct opening below, which is a new attempt.
        EXPECT_EQ(linesNaming(file), 1u) << "one line says why";
        EXPECT_FALSE(audio->openWithDriver("dummy"));
        EXPECT_TRUE(audio->isSilent());
        eng::Log::setSink({});
    }
}

TEST_F(BackgroundAudio, AnAudioOfItsOwnOpensFromTheSchedulerItWasGiven) {
    eng::Scheduler own;
    // The scheduler comes from a callable, so it is looked up when needed. `own` is declared first
    // and is therefore destroyed after the Audio that uses it.
    Audio mine(*eng::FileUtils::getInstance(), [&] { return &own; });
    mine.openInBackground("dummy");
    EXPECT_TRUE(own.isScheduled("audio.open", &mine));
    EXPECT_FALSE(eng::Director::getInstance()->getScheduler()->isScheduled("audio.open", &mine));
    // Nobody updates `own`, so the opening stays pending however many frames the driver runs.
    driver->step(2);
    EXPECT_TRUE(mine.isSilent()) << "the director's steps leave it alone";
    mine.close();
    EXPECT_FALSE(own.isScheduled("audio.open", &mine)) << "closing takes the opening back";
}

TEST(GameSounds, EveryShippedSoundDecodesInTheMixer) {
    eng::TestDriver driver(appTestOptions());
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    Audio* audio = Audio::getInstance();
    if (!audio->openWithDriver("dummy")) GTEST_SKIP() << "SDL_mixer can't open the dummy driver here";
    std::vector<std::string> names = {"shuffle1.wav", "deal.wav", "error.wav",   "flingcard1.wav",
                                      "dropcard.wav", "undo.wav", "victory.mp3", "harp.mp3",
                                      "score.wav",    "btn.mp3"};
    // Adds score1.wav to score10.wav to the ten names above, twenty in all.
    for (int i = 1; i <= 10; ++i)
        names.push_back("score" + std::to_string(i) + ".wav");
    // Muted sounds are still decoded when played, so silence costs the test nothing.
    audio->setEffectsVolume(0);
    for (const std::string& n : names) {
        audio->preloadEffect(n);
        EXPECT_TRUE(audio->isEffectLoaded(n)) << n;
        // The play is what proves the file good: preloading only finds it, and decoding waits for
        // the first play.
        EXPECT_GT(audio->playEffect(n, false, 1, 0, 1), 0u) << n;
        EXPECT_TRUE(audio->isEffectDecoded(n)) << n;
    }
    audio->close();
}

} // namespace
