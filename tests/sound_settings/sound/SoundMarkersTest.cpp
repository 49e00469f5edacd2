/*
 * Checks which sound effect each marker receiver plays, first by handing markers straight to the
 * receivers and then by letting a timeline from JSON fire them. Plain markers carry the name of
 * their sound, while enemy markers carry only a status that the enemy receiver turns into one of
 * its own cue names. Both receivers sit on one node and see the same markers, so each has to
 * ignore the kind meant for the other. What was played is read from the recorder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/anim/ClipDirector.h"
#include "engine/anim/Timeline.h"
#include "sound_settings/sound/SoundMarkers.h"

namespace Zelt::App::Sound::Testing {
namespace {

class SoundMarkersTest : public SoundFixture {
protected:
    // Every cue name used below gets a short group on the SE bus, since playing a name without a
    // group only logs a warning. Registering the markers lets timeline JSON name them by type.
    SoundMarkersTest() {
        SoundSetup cues;
        for (const char* name : {"se_hit", "se_entry", "se_attack", "se_attack2", "se_double", "se_dead"})
            cues.groups.push_back({name, "SE", 1.0f, 0, {{"", "", 1.0f, 0.1f}}});
        SoundSystem::LoadSetup(cues);
        RegisterSoundMarkers();
    }

    static std::shared_ptr<Marker> Se(const char* name) {
        auto m = std::make_shared<PlaySEMarker>();
        m->SetSeName(name);
        return m;
    }
    static std::shared_ptr<Marker> Enemy(PlayEnemySEMarker::Status status) {
        auto m = std::make_shared<PlayEnemySEMarker>();
        m->SetSeStatus(status);
        return m;
    }
};

TEST_F(SoundMarkersTest, EachReceiverPlaysOnlyItsOwnMarkers) {
    using S = PlayEnemySEMarker::Status;
    enum class Receiver { Plain, Enemy, EnemyWithoutEntry };
    struct Case {
        Receiver receiver;
        std::shared_ptr<Marker> marker;
        const char* played;  // empty: nothing
    };
    // Besides the matching pairs, the table holds the cases that must stay silent: an empty name,
    // a marker of the other kind, a status outside the enum (9), the entry cue while it is
    // switched off, and a voice marker that neither receiver handles.
    const Case cases[] = {
        {Receiver::Plain, Se("se_hit"), "se_hit"},
        {Receiver::Plain, Se(""), ""},
        {Receiver::Plain, Enemy(S::Entry), ""},
        {Receiver::Enemy, Se("se_hit"), ""},
        {Receiver::Enemy, Enemy(S::Entry), "se_entry"},
        {Receiver::Enemy, Enemy(S::Attack), "se_attack"},
        {Receiver::Enemy, Enemy(S::Attack2), "se_attack2"},
        {Receiver::Enemy, Enemy(S::DoubleAttack), "se_double"},
        {Receiver::Enemy, Enemy(S::Dead), "se_dead"},
        {Receiver::Enemy, Enemy(static_cast<S>(9)), ""},
        {Receiver::EnemyWithoutEntry, Enemy(S::Entry), ""},
        {Receiver::EnemyWithoutEntry, Enemy(S::Attack), "se_attack"},
        {Receiver::Enemy, std::make_shared<PlayVoiceTimingMarker>(), ""},
    };
    auto& node = SceneNode::Create("Model");
    auto& plain = node.AddComponent<PlaySEReceiver>();
    auto& enemy = node.AddComponent<PlayEnemySEReceiver>(
        PlayEnemySEReceiver::Cues{"se_entry", "se_attack", "se_attack2", "se_double", "se_dead"});
    int i = 0;
    for (const auto& c : cases) {
        SoundRecorder::Clear();
        // The enemy receiver is shared by all cases, so the flag is set anew each time; otherwise
        // an EnemyWithoutEntry case would affect those after it.
        enemy.IsPlayEntrySE = c.receiver != Receiver::EnemyWithoutEntry;
        // The enemy receiver is called through its base type, so its own OnNotify has to override
        // the plain one.
        PlaySEReceiver& receiver = c.receiver == Receiver::Plain ? plain : enemy;
        receiver.OnNotify({}, c.marker, {});
        const auto played = SoundRecorder::Names(SoundRecorder::Kind::SE);
        EXPECT_EQ(played, *c.played ? std::vector<std::string>{c.played} : std::vector<std::string>{}) << "case " << i;
        ++i;
    }
    // Ignored markers are dropped quietly, without a warning.
    EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
}

TEST_F(SoundMarkersTest, TimelineContentNamesTheMarkersAndTheirFields) {
    // A status may be written as a name or as a number: "Dead" plays se_dead, and 1 stands for
    // Attack and plays se_attack.
    auto timeline = Timeline::FromJson(R"({"tracks":[{"name":"cues","kind":"marker","markers":[
        {"time":0.1,"type":"PlaySEMarker","seName":"se_hit"},
        {"time":0.2,"type":"PlayEnemySEMarker","status":"Dead"},
        {"time":0.3,"type":"PlayEnemySEMarker","status":1}]}]})");
    auto& node = SceneNode::Create("Model");
    node.AddComponent<PlaySEReceiver>();
    node.AddComponent<PlayEnemySEReceiver>(PlayEnemySEReceiver::Cues{"se_entry", "se_attack", "", "", "se_dead"});
    auto& director = node.AddComponent<ClipDirector>(timeline);
    director.Play();
    // 30 frames, or 0.5 s, pass all three marker times. The list has each sound once and in time
    // order, although both receivers are told of every marker.
    app.StepFrames(30);
    EXPECT_EQ(SoundRecorder::Names(SoundRecorder::Kind::SE), (std::vector<std::string>{"se_hit", "se_dead", "se_attack"}));
}

}  // namespace
}  // namespace Zelt::App::Sound::Testing
