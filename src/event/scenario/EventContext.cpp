#include "event/scenario/EventContext.h"

#include <algorithm>

#include "app/scenes/SceneName.h"
#include "charm/CharmAbilityShortCut.h"
#include "engine/runtime/Log.h"
#include "master/records/Battle.h"
#include "master/records/MstMemoryManager.h"
#include "run/map/MapNodeModel.h"
#include "run/reward/RewardCommon.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event {

using SceneManagement::SceneName;

bool EventGlobalSettings::IsLipSyncWaitVoiceScenario(const ScenarioData* scenario) const {
    if (!scenario) return false;
    return std::find(lipSyncWaitVoiceScenarioNames.begin(), lipSyncWaitVoiceScenarioNames.end(), scenario->Name()) !=
           lipSyncWaitVoiceScenarioNames.end();
}

EventContext::EventContext(const ScenarioData* scenario, std::shared_ptr<SceneManagement::EventArgs> args, EventType defaultType,
                           IEventStage& stage, Run::RunContext* run, const EventGlobalSettings& settings)
    : m_scenario(scenario), m_args(std::move(args)), m_type(defaultType), m_settings(settings), m_stage(stage), m_run(run) {
    if (m_args) {
        m_type = m_args->Type();
        m_story = m_args->MstStory();
        SetReturnSceneName(m_args->ReturnSceneName());
        m_returnSceneArgs = m_args->ReturnSceneArgs();
        if (m_type == EventType::Event) m_background = m_args->Background();
        m_isGalleryMode = m_args->ReturnSceneName() == SceneName::k_StoryGallery;
    } else {
        SetReturnSceneName({});
        m_isGalleryMode = true;
    }
    m_isOpening = m_story && m_story->Timing() == Mst::Class::Story::TimingType::Opening;
    m_isLipSyncWaitVoiceScenario = m_settings.IsLipSyncWaitVoiceScenario(scenario);
}

void EventContext::SetReturnSceneName(const std::string& sceneName) {
    std::string candidate = sceneName.empty() ? m_returnSceneName : sceneName;
    if (candidate.empty()) {
        Engine::Log::Warning("戻るシーンが分からないためHomeに戻ります。");
        candidate = std::string(k_defaultReturnScene);
    }
    m_returnSceneName = std::move(candidate);
}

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
    int cardCount = -1;
    CharmCommon::CharmAbilityShortCut::TryGetOverwriteBattleRewardCardCount(cardCount, &m_run->map);
    auto& random = m_run->Random(Engine::RandomStream::Rewards);
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(battle->RewardMoney());
    std::vector<Run::DrawnReward> rewards;
    auto draw = [&](const Mst::MstString& rewardID, int maxNum) {
        auto drawn = Run::RewardCommon::GetDrawnReward(*m_run, random, rewardID.View(), maxNum, nullptr);
        rewards.push_back(drawn ? std::move(*drawn) : Run::DrawnReward());
    };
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

int ChoiceOffer::FirstUsable() const {
    for (std::size_t i = 0; i < usable.size(); ++i)
        if (usable[i]) return static_cast<int>(i);
    return -1;
}

Engine::Task<int> IEventStage::ChooseTask(const ChoiceOffer& offer, Engine::CancellationToken) { co_return offer.FirstUsable(); }

int EventContext::CommandIndex(const BaseCommand& command) const {
    if (!m_scenario) return -1;
    const auto& commands = m_scenario->Commands();
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].get() == &command) return static_cast<int>(i);
    return -1;
}

Engine::IGameRandom& EventContext::EventRandom() {
    return m_run ? m_run->Random(Engine::RandomStream::Events) : Engine::Random::Stream(Engine::RandomStream::Events);
}

}  // namespace Zelt::App::Event
