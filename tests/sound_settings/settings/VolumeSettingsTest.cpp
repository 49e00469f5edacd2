/*
 * Drives the volume settings through their sliders and watches the values travel from working
 * steps to saved data and to the player. A slider holds a whole step from 0 to 10, and applying
 * the settings writes each step as tenths. A separate checker follows the working steps over the
 * frames, moves the runtime volumes and plays a sample effect once a slider rests. Tests that
 * depend on the starting levels call SetupParameter before they touch the sliders or arm the
 * checker.
 */
#include "sound_settings/settings/SettingsTestSupport.h"

#include "sound_settings/settings/SettingVolume.h"
#include "sound_settings/sound/SoundPlayer.h"

namespace Zelt::App::Settings::Testing {
namespace {

using Sound::SoundPlayer;
using Sound::SoundRecorder;

class VolumeSettingsTest : public SettingsFixture {
protected:
    SettingVolumeChanger& volumes = SettingVolumeChanger::Instance();
    SettingCheckVolumePlayer& check = SettingCheckVolumePlayer::Instance();
    // Asks the user data on each call instead of keeping a copy, so a test reads whatever data the
    // slot holds at that moment.
    const std::shared_ptr<Save::Parameter::SoundParameter>& Sound() { return Save::UserData::Instance().Sound().Data(); }
};

TEST_F(VolumeSettingsTest, EverySliderStepRoundTripsThroughTheWorkingValue) {
    for (auto type : {SoundType::BGM, SoundType::SE, SoundType::Voice, SoundType::BGMChange})
        for (int step = 0; step <= 10; ++step) {
            volumes.UpdateSoundVolume(type, step);
            EXPECT_EQ(volumes.GetVolume(type), step) << static_cast<int>(type) << " at " << step;
        }
    // Types just past either end must throw on writing and on reading alike. The cast to void
    // drops the result on purpose, since only the throw matters.
    EXPECT_THROW(volumes.UpdateSoundVolume(static_cast<SoundType>(4), 3), Engine::ArgumentOutOfRangeError);
    EXPECT_THROW((void)volumes.GetVolume(static_cast<SoundType>(-1)), Engine::ArgumentOutOfRangeError);
}

TEST_F(VolumeSettingsTest, SavedValuesShowTruncatedAndApplyingStoresAllFourClamped) {
    // 0.35 is 3.5 steps, and the slider shows 3: the fraction is cut off, where rounding would
    // show 4.
    Sound()->SetSEVolume(0.35f);
    volumes.SetupParameter();
    EXPECT_EQ(volumes.GetVolume(SoundType::SE), 3);
    // Four different steps, including both ends, so a type written to another type's field would
    // show up: 10, 0, 7 and 2 must become 1.0, 0.0, 0.7 and 0.2.
    volumes.UpdateSoundVolume(SoundType::BGM, 10);
    volumes.UpdateSoundVolume(SoundType::SE, 0);
    volumes.UpdateSoundVolume(SoundType::Voice, 7);
    volumes.UpdateSoundVolume(SoundType::BGMChange, 2);
    volumes.ReflectVolume();
    EXPECT_FLOAT_EQ(Sound()->BgmVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Sound()->SEVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Sound()->VoiceVolume(), 0.7f);
    EXPECT_FLOAT_EQ(Sound()->BgmChangeVolume(), 0.2f);
    // The player took them too, and a reload of the slot sees what was written.
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), 0.0f);
    Save::UserData::Instance().Sound().Load();
    EXPECT_FLOAT_EQ(Save::UserData::Instance().Sound().Data()->VoiceVolume(), 0.7f);
    EXPECT_FLOAT_EQ(Save::UserData::Instance().Sound().Data()->BgmChangeVolume(), 0.2f);
}

TEST_F(VolumeSettingsTest, OneCheckSoundPlaysAfterTheSliderRestsAtItsLastLevel) {
    volumes.SetupParameter();
    check.SetupVolumeCheck();
    check.SetIsPlaySound(true);
    app.StepFrames(30);
    // The value current when the check was armed is skipped.
    EXPECT_TRUE(SoundRecorder::Names(SoundRecorder::Kind::SE).empty());
    // Each change has to restart the wait. From the first change to the check below 18 frames
    // pass, but never more than 6 after the latest one, so nothing may sound yet.
    for (int step : {6, 7, 8}) {
        volumes.UpdateSoundVolume(SoundType::SE, step);
        app.StepFrames(6);  // 0.1 s: less than the interval
    }
    EXPECT_TRUE(SoundRecorder::Names(SoundRecorder::Kind::SE).empty());
    // Together with the loop's last 6 frames this makes 18 frames, or 0.3 s, since step 8. That is
    // enough for one sound, not one for each of the three steps.
    app.StepFrames(12);
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE), std::vector<std::string>{"se_sys_Decision03"});
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), 0.8f);
    // The changed-music volume has no check and moves no runtime volume.
    const float music = SoundPlayer::RuntimeBGMVolume();
    volumes.UpdateSoundVolume(SoundType::BGMChange, 1);
    app.StepFrames(30);
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE).size(), 1u);
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), music);
}

TEST_F(VolumeSettingsTest, TheMusicFollowsAndNothingSoundsWhileChecksAreOffOrDisposed) {
    volumes.SetupParameter();
    check.SetupVolumeCheck();
    volumes.UpdateSoundVolume(SoundType::BGM, 2);
    volumes.UpdateSoundVolume(SoundType::SE, 9);
    app.StepFrames(20);
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeBGMVolume(), 0.2f);
    // Check sounds off: the level moves, no sound.
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), 0.9f);
    EXPECT_TRUE(SoundRecorder::Names(SoundRecorder::Kind::SE).empty());
    // Switched on first, so that the false read after Dispose shows that Dispose cleared it.
    check.SetIsPlaySound(true);
    check.Dispose();
    EXPECT_FALSE(check.IsPlaySound());
    // Step 1 would bring the level to 0.1 if the checker still followed the sliders; after Dispose
    // the player stays at 0.9.
    volumes.UpdateSoundVolume(SoundType::SE, 1);
    app.StepFrames(20);
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), 0.9f);
    EXPECT_TRUE(SoundRecorder::Names(SoundRecorder::Kind::SE).empty());
}

}  // namespace
}  // namespace Zelt::App::Settings::Testing
