/*
 * Holds the state of one running event and supplies the default answers of a stage that has no
 * windows. The constructor settles type, story, return scene and the list of recorded branches
 * from the arguments; while that list is not empty, run-changing commands are told to skip.
 * Reaching branches empties it, and from then on commands take effect. Setting a battle draws its
 * rewards, shuffles the deck and redirects the return scene, so the scene that follows the event
 * depends on whether that succeeded.
 */
#include "event/scenario/EventContext.h"

#include <algorithm>

#include "app/scenes/SceneName.h"
#include "charm/CharmAbilityShortCut.h"
#include "engine/runtime/Log.h"
#include "master/records/Battle.h"
#include "master/records/MstMemoryManager.h"
#include "run/map/MapNodeModel.h"
#include "run/nodes/RestRules.h"
#include "run/reward/RewardCommon.h"
#include "run/reward/RewardPanelModel.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event {

using SceneManagement::SceneName;

// The list is empty by default, in which case the answer is false for every scenario.
bool EventGlobalSettings::IsLipSyncWaitVoiceScenario(const ScenarioData* scenario) const {
    if (!scenario) return false;
    return std::find(lipSyncWaitVoiceScenarioNames.begin(), lipSyncWaitVoiceScenarioNames.end(), scenario->Name()) !=
           lipSyncWaitVoiceScenarioNames.end();
}

// The settings are copied, but scenario, stage and run are kept by pointer or reference and must
// outlive the context. The body reads m_args, because args has been moved from by then.
EventContext::EventContext(const ScenarioData* scenario, std::shared_ptr<SceneManagement::EventArgs> args, EventType defaultType,
                           IEventStage& stage, Run::RunContext* run, const EventGlobalSettings& settings)
    : m_scenario(scenario), m_args(std::move(args)), m_type(defaultType), m_settings(settings), m_stage(stage), m_run(run) {
    if (m_args) {
        m_type = m_args->Type();
        m_story = m_args->MstStory();
        SetReturnSceneName(m_args->ReturnSceneName());
        m_returnSceneArgs = m_args->ReturnSceneArgs();
        // For other event types the background stays empty even if the arguments carry one.
        if (m_type == EventType::Event) m_background = m_args->Background();
        m_isGalleryMode = m_args->ReturnSceneName() == SceneName::k_StoryGallery;
        for (const auto& jump : m_args->JumpDataList()) m_recordedToRepeat.push_back(jump.CommandIndex());
    } else {
        // With no name given and none held yet, this falls through to the default scene and logs
        // its warning.
        SetReturnSceneName({});
        m_isGalleryMode = true;
    }
    m_isOpening = m_story && m_story->Timing() == Mst::Class::Story::TimingType::Opening;
    m_isLipSyncWaitVoiceScenario = m_settings.IsLipSyncWaitVoiceScenario(scenario);
}

// Removes every entry with this index, and an index that was not recorded changes nothing. With 4
// and 9 recorded, reaching 4 leaves 9 and the replay goes on; reaching 9 empties the list and ends
// it.
void EventContext::NoteBranchReached(int commandIndex) {
    std::erase(m_recordedToRepeat, commandIndex);
}

bool EventContext::SkipReplayed(std::string_view what) const {
    if (!IsReplaying()) return false;
    ZELT_LOG_INFO("<color=cyan>[Event]</color> resumed: " + std::string(what) + " was saved before, not applied again");
    return true;
}

// The constructor passes through here on both of its paths, so the return scene's name is never
// empty afterwards.
void EventContext::SetReturnSceneName(const std::string& sceneName) {
    std::string candidate = sceneName.empty() ? m_returnSceneName : sceneName;
    if (candidate.empty()) {
        Engine::Log::Warning("戻るシーンが分からないためHomeに戻ります。");
        candidate = std::string(k_defaultReturnScene);
    }
    m_returnSceneName = std::move(candidate);
}

// Both checks come before any draw, shuffle or assignment, so a failed call leaves the run, the
// battle arguments and the return scene as they were.
void EventContext::BattleSet(const std::string& battleID) {
    auto table = Mst::MstMemoryManager::Battle();
    auto battle = table ? table->FindByID(Mst::MstString(battleID)) : nullptr;
    // The event would lead to a battle that cannot be set up: it ends where it would without one.
    if (!battle) {
        Engine::Log::Error("BattleSet: no battle " + battleID + "; the event sets none");
        return;
    }
    if (!m_run) {
        Engine::Log::Error("BattleSet: the event " + (m_args ? m_args->AssetAddress() : std::string()) + " runs outside a run");
        return;
    }
    // Stays at -1, the same value the charm draw passes, unless a charm ability of the run
    // overwrites the card count.
    int cardCount = -1;
    CharmCommon::CharmAbilityShortCut::TryGetOverwriteBattleRewardCardCount(cardCount, &m_run->map);
    auto& random = m_run->Random(Engine::RandomStream::Rewards);
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(battle->RewardMoney());
    std::vector<Run::DrawnReward> rewards;
    auto draw = [&](const Mst::MstString& rewardID, int maxNum) {
        auto drawn = Run::RewardCommon::GetDrawnReward(*m_run, random, rewardID.View(), maxNum, nullptr);
        // An empty reward is stored when nothing was drawn, which keeps the positions fixed: charm
        // at 0, card at 1.
        rewards.push_back(drawn ? std::move(*drawn) : Run::DrawnReward());
    };
    // Both draws use the same stream, so swapping them would change the rewards that a given
    // stream state yields.
    draw(battle->RewardCharmID(), -1);
    draw(battle->RewardCardID(), cardCount);
    pack->SetDrawnRewards(std::move(rewards));
    Run::MapNodeModel::ShuffleDeck(*m_run);
    // The run's deck slot, when the run is the store's (a tool's run of its own keeps its records).
    if (auto& slot = Save::UserData::Instance().Deck(); slot.Data().get() == &m_run->deck) slot.Save();
    m_battleArgs = std::make_shared<SceneManagement::BattleArgs>();
    m_battleArgs->SetBattleStageID(battleID);
    m_battleArgs->SetDrawnRewardPack(std::move(pack));
    SetReturnSceneName(SceneName::k_Battle);
}

// For usable options {false, true, true} this gives 1; for an empty list or one without a usable
// option it gives -1, which callers must not use as an index.
int ChoiceOffer::FirstUsable() const {
    for (std::size_t i = 0; i < usable.size(); ++i)
        if (usable[i]) return static_cast<int>(i);
    return -1;
}

Engine::Task<int> IEventStage::ChooseTask(const ChoiceOffer& offer, Engine::CancellationToken) { co_return offer.FirstUsable(); }

Engine::Task<EventCardPtr> IEventStage::SelectCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken) {
    co_return cards.empty() ? nullptr : cards.front();
}

Engine::Task<EventCardPtr> IEventStage::EnhanceCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken) {
    // The menu's enhancement without its window: the first card that may rise.
    const auto raised = Run::RaiseCards(cards, 1);
    co_return raised.empty() ? nullptr : raised.front();
}

Engine::Task<EventCharmPtr> IEventStage::SelectCharmTask(const std::vector<EventCharmPtr>& charms, Engine::CancellationToken) {
    co_return charms.empty() ? nullptr : charms.front();
}

// Fills a panel model from the offer and takes what it can in order, without waiting for input.
Engine::Task<> IEventStage::RewardPanelTask(const EventRewardOffer& offer, Run::RunContext& run, Engine::CancellationToken) {
    Run::RewardItems::RewardPanelModel panel(run);
    if (!offer.rewardIDs.empty()) panel.AppendReward(offer.rewardIDs);
    if (!offer.charms.empty()) panel.AppendReward(offer.charms);
    for (std::size_t i = 0; i < panel.Rewards().size(); ++i) {
        const auto& reward = panel.Rewards()[i];
        const Run::RewardItems::RewardDataElement* chosen = nullptr;
        // A pick-one reward needs a chosen element, so the first is used and a reward with no
        // elements is passed over. Other kinds are taken with a null choice.
        if (Run::RewardCommon::IsSelectKind(reward.GetRewardType())) {
            if (reward.Rewards().empty()) continue;
            chosen = reward.Rewards().front().get();
        }
        if (panel.CanTake(reward)) panel.Take(i, chosen);
    }
    co_return;
}

// Compares addresses, not contents: two commands with equal data have their own positions, and a
// copy of a command is not found.
int EventContext::CommandIndex(const BaseCommand& command) const {
    if (!m_scenario) return -1;
    const auto& commands = m_scenario->Commands();
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].get() == &command) return static_cast<int>(i);
    return -1;
}

// Separate from the Rewards stream that BattleSet draws from, so picks made in an event do not
// advance the battle rewards' stream.
Engine::IGameRandom& EventContext::EventRandom() {
    return m_run ? m_run->Random(Engine::RandomStream::Events) : Engine::Random::Stream(Engine::RandomStream::Events);
}

}  // namespace Zelt::App::Event
