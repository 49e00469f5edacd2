/*
 * Gives the book screen tests a fixture that publishes master data, renews the player's save and
 * hands presenters services that only write down what they were asked. A test calls PublishWith
 * first, edits the save through Player, passes Services to its presenter and then reads the
 * recorded vectors. The recording lambdas keep the fixture's this, so a presenter holding them
 * must not outlive the fixture.
 */
#pragma once
// The faces' small world with the books' own tables added, fresh user data over a memory store, and
// the books' services recorded (cues, voices and where a screen went when it ended).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "books/screens/BookScreenKit.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "save/store/UserData.h"
#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::Book::Testing {

class BookScreenTest : public UI::Testing::FaceFixture {
protected:
    // Replaces the whole table of that name, so rows already published under it are gone. The name
    // must be one TableSlot knows, since its result is dereferenced at once.
    template <class TTable>
    static void Put(Mst::MemoryDatabase::Slots& slots, const char* name, std::vector<typename TTable::Record::Fields> rows) {
        slots[*Mst::TableSlot(name)] = Mst::Testing::MakeTable<TTable>(std::move(rows));
    }
    // Publishes the faces' world, then the tables extra adds, and starts fresh user data.
    void PublishWith(const std::function<void(Mst::MemoryDatabase::Slots&)>& extra) {
        Publish();
        // The published database is const, so a copy of its slots is edited and published as a new
        // one.
        auto slots = Mst::MstMemoryManager::Instance().DB()->Tables();
        if (extra) extra(slots);
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        // The empty backend goes in before the reset, so Initialize cannot read what an earlier
        // test stored.
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
    }
    Save::Parameter::PlayerParameter& Player() { return *Save::UserData::Instance().Player().Data(); }

    BookServices Services() {
        BookServices services;
        services.playSE = [this](const std::string& cue) { cues.push_back(cue); };
        services.playVoice = [this](const std::string& group, const std::string& tag, std::vector<std::string>) {
            voices.push_back(group + "/" + tag);
        };
        services.playVoiceID = [this](const std::string& id) { voices.push_back(id); };
        services.stopVoices = [this] { ++voiceStops; };
        // Finishes without waiting, so a screen that awaits its voice packs goes straight on.
        services.loadVoicePacks = [this](Engine::SceneNode&, std::vector<std::string> packs) -> Engine::Task<> {
            voicePacks.insert(voicePacks.end(), packs.begin(), packs.end());
            co_return;
        };
        // Only records the end: the presenter stays alive, and a test can go on sending it input.
        services.end = [this](std::string scene, SceneManagement::SceneArgumentPtr args) { ends.emplace_back(std::move(scene), std::move(args)); };
        return services;
    }
    bool Warned(const std::string& text) const {
        for (const auto& line : sink.Lines(Engine::LogLevel::Warning))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> cues;
    std::vector<std::string> voices;
    int voiceStops = 0;
    std::vector<std::string> voicePacks;
    std::vector<std::pair<std::string, SceneManagement::SceneArgumentPtr>> ends;
};

}  // namespace Zelt::App::Book::Testing
