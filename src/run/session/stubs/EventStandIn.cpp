/*
 * Resolves an event or a story into the next scene and that scene's arguments without playing
 * anything. Play hands its arguments to FinishEvent, which records a story as finished in the
 * save's story slot and then asks EndingAfter whether an ending has to come in between. An ending
 * takes the place of both the return scene and its arguments. An event writes nothing to the save
 * and passes no arguments on.
 */
#include "run/session/stubs/EventStandIn.h"

#include "app/scenes/SceneName.h"
#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Story.h"
#include "save/store/UserData.h"

namespace Zelt::App::Run::Stubs {

using SceneManagement::SceneName;

std::shared_ptr<SceneManagement::EndingArgs> EndingAfter(const SceneManagement::EventArgs& args) {
    if (args.StoryID().empty()) return nullptr;
    // Most stories have none: asked only when one names this story, the story slot warns of nothing.
    bool named = false;
    // Both conditions must hold on the same row: its timing is after an ending, and its timing
    // value equals the story just played.
    for (const auto& row : Mst::MstMemoryManager::Story()->All())
        named = named || (row->Timing() == Mst::Class::Story::TimingType::StoryAfterEnding && row->TimingValue().View() == args.StoryID());
    if (!named) return nullptr;
    auto& story = Save::UserData::Instance().Story();
    Save::Parameter::MstStoryRow after;
    if (!story.Data()->TryUnreadStoryAfterEnding(args.StoryID(), after)) return nullptr;
    // Read once it is reached: a quit during the ending does not play it again.
    story.Data()->TryAddFinishedStoryID(after.id);
    story.Save();
    // A missing row leaves the character empty; the ending then gets no staff roll scroll and an
    // empty voice tag.
    auto row = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString::Borrow(after.id));
    const std::string character = row ? row->Character().Str() : std::string();
    auto ending = std::make_shared<SceneManagement::EndingArgs>();
    // The return scene's own arguments are not passed on.
    ending->NextSceneName = args.ReturnSceneName().empty() ? SceneName::k_Home : args.ReturnSceneName();
    ending->IsPlayStaffedRollScroll = character == "tirwen";
    ending->IsEndRun = true;
    ending->VoiceTag = character;
    ZELT_LOG_INFO("<color=cyan>Event stand-in: the after-ending story " + after.id + " leads to the ending</color>");
    return ending;
}

std::string FinishEvent(const SceneManagement::EventArgs& args, SceneManagement::SceneArgumentPtr& next) {
    next = nullptr;
    using Type = SceneManagement::EventArgs::EventType;
    if (args.Type() == Type::Event) {
        ZELT_LOG_INFO("<color=cyan>Event stand-in: " + args.AssetAddress() + " would play here; the node passes</color>");
    } else {
        auto& story = Save::UserData::Instance().Story();
        // The slot is saved only when the call reports true, and an empty ID is not recorded at
        // all.
        if (!args.StoryID().empty() && story.Data()->TryAddFinishedStoryID(args.StoryID())) story.Save();
        ZELT_LOG_INFO("<color=cyan>Event stand-in: the story " + args.StoryID() + " is read</color>");
        next = args.ReturnSceneArgs();
        if (auto ending = EndingAfter(args)) {
            next = ending;
            return SceneName::k_Ending;
        }
    }
    // With no return scene named, an event falls back to the map and a story to the home.
    if (args.ReturnSceneName().empty()) return args.Type() == Type::Event ? SceneName::k_Map : SceneName::k_Home;
    return args.ReturnSceneName();
}

NodeScene EventStandIn::Play(const SceneManagement::EventArgs& args) {
    SceneManagement::SceneArgumentPtr next;
    std::string scene = FinishEvent(args, next);
    return NodeScene{std::move(scene), std::move(next)};
}

}  // namespace Zelt::App::Run::Stubs
