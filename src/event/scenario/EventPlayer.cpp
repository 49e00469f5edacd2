#include "event/scenario/EventPlayer.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/scenes/SceneName.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/FileRead.h"
#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Story.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event {

using SceneManagement::SceneName;

namespace {

// A story with an unread after-ending story of the run's character: that one is marked read (a quit
// during the ending does not play it again) and the ending's arguments come back.
std::shared_ptr<SceneManagement::EndingArgs> EndingAfter(const std::string& storyID, const std::string& returnScene) {
    if (storyID.empty()) return nullptr;
    // Most stories have none: asked only when one names this story, the story slot warns of nothing.
    bool named = false;
    for (const auto& row : Mst::MstMemoryManager::Story()->All())
        named = named || (row->Timing() == Mst::Class::Story::TimingType::StoryAfterEnding && row->TimingValue().View() == storyID);
    if (!named) return nullptr;
    auto& story = Save::UserData::Instance().Story();
    Save::Parameter::MstStoryRow after;
    if (!story.Data()->TryUnreadStoryAfterEnding(storyID, after)) return nullptr;
    story.Data()->TryAddFinishedStoryID(after.id);
    story.Save();
    auto row = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString::Borrow(after.id));
    const std::string character = row ? row->Character().Str() : std::string();
    auto ending = std::make_shared<SceneManagement::EndingArgs>();
    ending->NextSceneName = returnScene;
    ending->IsPlayStaffedRollScroll = character == "tirwen";
    ending->IsEndRun = true;
    ending->VoiceTag = character;
    return ending;
}

// A file's size and modification time, from one stat.
struct FileStamp {
    long long size = 0;
    long long seconds = 0;
    long long nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

bool Stamp(const std::string& file, FileStamp& stamp) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return false;
    stamp = {static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
             static_cast<long long>(info.st_mtim.tv_nsec)};
    return true;
}

struct ParsedScenario {
    FileStamp stamp;
    std::shared_ptr<const ScenarioData> scenario;
};

// Parsed scenario files by path: content, the same for every run and session.
std::map<std::string, ParsedScenario, std::less<>>& ParsedScenarios() {
    static std::map<std::string, ParsedScenario, std::less<>> parsed;
    return parsed;
}

}  // namespace

EventEnd EventRouting::End(EventContext& context) {
    EventEnd end;
    if (context.Type() == EventContext::EventType::Story) {
        const std::string storyID = context.MstStory() ? context.MstStory()->ID().Str()
                                                       : (context.EventArgs() ? context.EventArgs()->StoryID() : std::string());
        auto& story = Save::UserData::Instance().Story();
        if (!storyID.empty() && story.Data()->TryAddFinishedStoryID(storyID)) {
            story.Save();
            end.storyNewlyRead = true;
        }
        if (auto ending = EndingAfter(storyID, context.ReturnSceneName())) {
            end.scene = SceneName::k_Ending;
            end.args = ending;
            return end;
        }
        end.args = context.ReturnSceneArgs();
    } else {
        const auto& stored = Save::UserData::Instance().Map().Data();
        const Save::Parameter::MapParameter* map = context.Run() ? &context.Run()->map : stored.get();
        if (map && map->HP() < 1) {
            end.scene = SceneName::k_MapFailed;
            return end;
        }
        if (context.BattleArgs()) {
            end.args = context.BattleArgs();
            end.battleID = context.BattleArgs()->BattleStageID();
        }
    }
    end.scene = context.ReturnSceneName();
    return end;
}

EventEnd EventRouting::Finish(const SceneManagement::EventArgs& args) {
    HeadlessStage stage;
    EventContext context(nullptr, std::make_shared<SceneManagement::EventArgs>(args), args.Type(), stage, nullptr, {});
    return End(context);
}

std::shared_ptr<const ScenarioData> EventRouting::LoadScenario(const std::string& key, std::string& error) {
    if (key.empty()) {
        error = "the event has no scenario key";
        return nullptr;
    }
    // The path as the root joined with the key would spell it, without making one on a cache hit.
    std::string file = Engine::Stowage::Root().native();
    if (!file.empty() && file.back() != '/') file += '/';
    file.append(key).append(".json");
    // The same events come back run after run, and a scenario plays read-only: one parsed while its
    // file keeps its size and time is handed out again.
    FileStamp stamp;
    const bool stamped = Stamp(file, stamp);
    auto& cache = ParsedScenarios();
    if (stamped) {
        auto it = cache.find(file);
        if (it != cache.end() && it->second.stamp == stamp) return it->second.scenario;
    }
    const std::filesystem::path path(file);
    std::string text;
    try {
        text = Engine::ReadFileCapped(path, 4u << 20, "The scenario");
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    auto read = ScenarioJson::Parse(text, path.string());
    if (!read.Ok()) {
        error = read.issues.empty() ? "no scenario" : read.issues.front().Text();
        return nullptr;
    }
    if (stamped) cache.insert_or_assign(std::move(file), ParsedScenario{stamp, read.scenario});
    return read.scenario;
}

void HeadlessStage::SetText(const std::string& text) {
    ZELT_LOG_INFO("<color=cyan>[Event]</color> " + (m_speaker.empty() ? std::string() : m_speaker + ": ") + text);
}

void HeadlessStage::SetTextBoxActive(bool active) {
    ZELT_LOG_INFO(std::string("<color=cyan>[Event]</color> text box ") + (active ? "shown" : "hidden"));
}

Engine::Task<> HeadlessStage::ShowSystemDialog(std::string title, std::string message, std::string button) {
    ZELT_LOG_INFO("<color=cyan>[Event]</color> dialog " + title + " / " + message + " [" + button + "]");
    co_return;
}

Engine::Task<int> HeadlessStage::ChooseTask(const ChoiceOffer& offer, Engine::CancellationToken) {
    const int chosen = chooser ? chooser(offer) : offer.FirstUsable();
    ZELT_LOG_INFO("<color=cyan>[Event]</color> choice " + std::to_string(chosen));
    co_return chosen;
}

struct HeadlessEventPlayer::Kit {
    explicit Kit(IEventStage* given) : given(given), stage(given ? *given : headless), runners(stage) {}
    IEventStage* const given;
    HeadlessStage headless;
    IEventStage& stage;
    EventRunners runners;
    CommandEngineDirector director{[this] { return runners.All(); }};
};

HeadlessEventPlayer::HeadlessEventPlayer(Engine::HeadlessFrames& frames) : m_frames(&frames) {}
HeadlessEventPlayer::HeadlessEventPlayer() = default;
HeadlessEventPlayer::~HeadlessEventPlayer() = default;

EventEnd HeadlessEventPlayer::PlayScenario(std::shared_ptr<const ScenarioData> scenario, const SceneManagement::EventArgs& args,
                                           Run::RunContext* run) {
    auto eventArgs = std::make_shared<SceneManagement::EventArgs>(args);
    if (!m_kit || m_kit->given != this->stage) m_kit = std::make_unique<Kit>(this->stage);
    Kit& kit = *m_kit;
    // What the last event left on the headless stage goes: each event starts with no speaker.
    kit.headless.chooser = chooser;
    kit.headless.SetSpeakerName({});
    IEventStage& stage = kit.stage;
    Engine::RandomStreams streams(Engine::Random::RunSeed());
    auto& store = Save::UserData::Instance();
    std::unique_ptr<Run::RunContext> storeRun;
    if (!run && store.Map().Data() && store.Deck().Data()) {
        storeRun = std::make_unique<Run::RunContext>(*store.Map().Data(), *store.Deck().Data(), streams);
        run = storeRun.get();
    }
    EventContext context(scenario.get(), eventArgs, args.Type(), stage, run, EventGlobalSettings{});
    kit.runners.SetContext(context);
    // Headless, a line is read as soon as it shows.
    auto autoRead = context.InputData().OnWaitingForPlayer().Connect([&context] { context.InputData().Submit(); });
    auto& director = kit.director;
    director.Load(scenario);
    auto task = director.PlayTask(director.DestroyToken());
    // A walk that is still running when the event ends is cancelled with its director, which the next
    // event then does not share.
    struct Drop {
        std::unique_ptr<Kit>& kit;
        const Engine::Task<>& task;
        ~Drop() {
            if (!task.IsDone()) kit.reset();
        }
    } drop{m_kit, task};
    if (!m_frames) throw Engine::InvalidOperationError("The headless event player has no frames to play on.");
    if (!m_frames->StepUntil([&task] { return task.IsDone(); }, maxFrames)) {
        Engine::Log::Error("The event " + args.AssetAddress() + " did not end; it is stopped");
        director.Skip();
        m_frames->StepUntil([&task] { return task.IsDone(); }, 2);
    }
    return EventRouting::End(context);
}

Run::NodeScene HeadlessEventPlayer::Play(const SceneManagement::EventArgs& args, Engine::HeadlessFrames& frames) {
    struct Lend {
        Engine::HeadlessFrames*& slot;
        Engine::HeadlessFrames* const before;
        ~Lend() { slot = before; }
    } lend{m_frames, m_frames};
    m_frames = &frames;
    auto end = PlayEvent(args);
    return Run::NodeScene{std::move(end.scene), std::move(end.args)};
}

EventEnd HeadlessEventPlayer::PlayEvent(const SceneManagement::EventArgs& args, Run::RunContext* run) {
    std::string error;
    auto scenario = EventRouting::LoadScenario(args.AssetAddress(), error);
    // An event that cannot load ends as an empty one would, to where it was going.
    if (!scenario) {
        Engine::Log::Error("The event's scenario " + args.AssetAddress() + " cannot play: " + error);
        scenario = std::make_shared<ScenarioData>();
    }
    return PlayScenario(std::move(scenario), args, run);
}

}  // namespace Zelt::App::Event
