// The silent audio device: every call accepted, every started effect recorded with its gain and the
// volume at the time, missing files refused.
#include "RenderSupport.h"

#include "engine/Audio.h"

#include <limits>

namespace {

using eng::Audio;

class SilentAudio : public rt::RenderTest {
  protected:
    // The base class has to run first, because it prepares the asset folder that the two files are
    // written to.
    void SetUp() override {
        rt::RenderTest::SetUp();
        // Neither file holds sound that could be decoded. The silent device needs them only to
        // exist, and a decoding step added to it would make these tests fail.
        rt::writeText(assets.path("click.wav"), "RIFF....WAVE not decoded while silent");
        rt::writeText(assets.path("win.mp3"), "ID3");
        audio = Audio::getInstance();
    }
    Audio* audio = nullptr;
};

TEST_F(SilentAudio, DummyDriverGivesTheSilentDevice) {
    EXPECT_TRUE(audio->open());
    EXPECT_TRUE(audio->isSilent());
}

TEST_F(SilentAudio, PlaysAreRecordedWithGainAndTheVolumeOfTheirTime) {
    struct Play {
        const char* name;
        // The order matters when adding rows: volume is set on the device beforehand, while gain
        // and pan are passed with the play itself.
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
    size_t recorded = 0;
    for (const Play& p : plays) {
        SCOPED_TRACE(p.name);
        // The volume must be set before the play, because the record keeps the volume in force
        // when the effect starts.
        audio->setEffectsVolume(p.volume);
        const unsigned id = audio->playEffect(p.name, p.loop, 1.0f, p.pan, p.gain);
        if (!p.starts) {
            // An id of 0 means that nothing was started, so a real effect may never get it.
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(audio->played().size(), recorded) << "nothing recorded for a sound that can't start";
            continue;
        }
        EXPECT_GT(id, 0u);
        // Playing the same file twice must still give two ids, or stopping one effect could hit
        // the other.
        for (unsigned other : ids)
            EXPECT_NE(id, other);
        ids.push_back(id);
        ASSERT_EQ(audio->played().size(), ++recorded);
        const Audio::Played& r = audio->played().back();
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
    audio->stopEffect(12345);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    EXPECT_EQ(audio->played().size(), recorded);
    audio->clearPlayed();
    EXPECT_TRUE(audio->played().empty());
}

TEST_F(SilentAudio, VolumesClampAndPreloadsTrackExistingFiles) {
    // Each pair is the value set and the value expected back, with 0 to 1 as the range: -1 gives 0
    // and 7 gives 1. Not-a-number needs care, because each ordered comparison with it is false and
    // a simple clamp may let it through; it has to end as 0.
    const float cases[][2] = {{0.5f, 0.5f}, {-1, 0}, {7, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c[0]);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c[1]);
        audio->setMusicVolume(c[0]);
        EXPECT_FLOAT_EQ(audio->getMusicVolume(), c[1]);
    }
    audio->preloadEffect("click.wav");
    // Preloading a missing file is no error, it just leaves nothing loaded.
    audio->preloadEffect("missing.wav");
    EXPECT_TRUE(audio->isEffectLoaded("click.wav"));
    EXPECT_FALSE(audio->isEffectLoaded("missing.wav"));
    audio->unloadEffect("click.wav");
    EXPECT_FALSE(audio->isEffectLoaded("click.wav"));
    audio->playMusic("win.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    // The music was stopped just before, so a false answer here can't be blamed on an older track
    // and shows that the missing file did not start.
    audio->playMusic("missing.mp3", false);
    EXPECT_FALSE(audio->isMusicPlaying());
}

} // namespace
