// The sound wrappers: argument order, empty names, and muting through the volume.
#include "Stage.h"

#include "Utility.h"

#include "Audio.h"
#include "AudioRecord.h"

namespace {

using UtilitySoundTest = Stage;

TEST_F(UtilitySoundTest, EmptyNameDoesNothing) {
    // An id of 0 means that no sound was started. Null and empty names are treated alike
    // throughout.
    EXPECT_EQ(Utility::playSFX("", false, 0.8f, 1.0f), 0u);
    EXPECT_EQ(Utility::playSFX(nullptr, true, 0.8f, 1.0f), 0u);
    Utility::preLoadSFX("");
    Utility::unLoadSFX(nullptr);
    Utility::preLoadBMG("");
    Utility::playBMG("", true);
    // The fixture clears the record before each test, so an empty list shows that none of these
    // calls started an effect.
    EXPECT_TRUE(eng::AudioRecord::played().empty());
    EXPECT_FALSE(Utility::isBMGPlaying());
}

TEST_F(UtilitySoundTest, GainComesBeforePitch) {
    // Gain and pitch differ clearly, so passing them on in the wrong order would fail the checks
    // below. Pan has no argument here and must arrive as 0, the centre.
    const unsigned id = Utility::playSFX("error.wav", true, 0.18f, 1.5f);
    EXPECT_GT(id, 0u);
    const auto& played = eng::AudioRecord::played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "error.wav");
    EXPECT_TRUE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].gain, 0.18f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
    EXPECT_EQ(played[0].id, id);
    Utility::stopSFX(id);
    Utility::stopAllSFX();
}

TEST_F(UtilitySoundTest, MutedEffectsStillStartAtVolumeZero) {
    Utility::setSFXVolume(0.0f);
    EXPECT_FLOAT_EQ(Utility::getSFXVolume(), 0.0f);
    // Muting works through the volume, not by skipping the call, so a valid id still comes back.
    EXPECT_GT(Utility::playSFX("dropcard.wav", false, 0.8f, 1.0f), 0u);
    Utility::setSFXVolume(1.0f);
    EXPECT_GT(Utility::playSFX("dropcard.wav", false, 0.8f, 1.0f), 0u);
    const auto& played = eng::AudioRecord::played();
    ASSERT_EQ(played.size(), 2u);
    // The record keeps the volume at the moment each sound started. Raising it later does not
    // change the first entry, and the gain of 0.8 stays separate from it.
    EXPECT_FLOAT_EQ(played[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(played[1].volume, 1.0f);
}

TEST_F(UtilitySoundTest, PreloadAndMusicReachTheAudioModule) {
    Utility::preLoadSFX("deal.wav");
    EXPECT_TRUE(eng::Audio::getInstance()->isEffectLoaded("deal.wav"));
    Utility::unLoadSFX("deal.wav");
    EXPECT_FALSE(eng::Audio::getInstance()->isEffectLoaded("deal.wav"));
    // Both ends of the range and a value between them, all exact as floats.
    for (float v : {0.0f, 0.25f, 1.0f}) {
        Utility::setBMGVolume(v);
        EXPECT_FLOAT_EQ(Utility::getBMGVolume(), v);
    }
    Utility::preLoadBMG("victory.mp3");
    Utility::playBMG("victory.mp3", false);
    Utility::stopBMG();
    EXPECT_FALSE(Utility::isBMGPlaying());
}

} // namespace
