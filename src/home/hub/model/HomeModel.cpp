/*
 * Turns the player's saved meta progress into the start state of a run and names the scene to go
 * to next. GetMission is the gate: with no current mission saved it runs SetUpNewRun, which resets
 * the run data, fills map, deck and battle, draws the first mission and saves.
 * CreateDivinationArgs passes through that gate before it draws, and the scene setters put the
 * outcome in the shared result. Draws come from separate map, reward and shuffle streams in a
 * fixed order, so adding, dropping or moving one changes what a given seed yields.
 */
#include "home/hub/model/HomeModel.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "app/scenes/SceneArgumentUtility.h"
#include "core/util/RandomExtensions.h"
#include "engine/runtime/Log.h"
#include "master/records/Card.h"
#include "master/records/Character.h"
#include "master/records/Deck.h"
#include "master/records/DifficultyInfo.h"
#include "master/records/Divination.h"
#include "master/records/MapDataUtility.h"
#include "master/records/MissionLottery.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "master/records/Story.h"
#include "master/records/Style.h"
#include "master/records/StyleAbility.h"
#include "run/map/MapEntry.h"
#include "progress/commission/ProgressEvents.h"
#include "run/reward/RewardCommon.h"
#include "save/records/CharmSubAbilityDraw.h"
#include "save/store/UserData.h"

namespace Zelt::App::Home {

using Mst::MstMemoryManager;
using Mst::MstString;
using namespace SceneManagement;
namespace P = Save::Parameter;
using AbilityType = Mst::Class::StyleAbility::AbilityType;

namespace {

int Bonus(const P::PlayerParameter& player, AbilityType type) {
    return player.GetBonusIntValue(static_cast<int>(type));
}

// The index of the smallest of one fresh key per candidate (ties keep the first): an unbiased pick
// that draws as many keys as there are candidates, whatever wins.
std::size_t SmallestKey(std::size_t count, Engine::IGameRandom& random) {
    std::size_t best = 0;
    int bestKey = INT_MAX;
    for (std::size_t i = 0; i < count; ++i) {
        const int key = random.Range(0, INT_MAX);
        // Keys 40, 7, 7 give index 1: the second 7 is not smaller, so the earlier one stays.
        if (i == 0 || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    // An empty candidate list also yields 0, so both callers test for emptiness before they index
    // with the result.
    return best;
}

// The sub abilities are drawn for this charm and style from the caller's stream, so the order in
// which the costume's and the difficulty's charms are added decides what each one gets.
void AddAndEquipCharm(P::MapParameter& map, const std::string& charmID, const std::string& styleID,
                      Engine::IGameRandom& random) {
    auto sub = std::make_shared<std::vector<std::string>>(P::DrawSubCharmAbilityIDs(charmID, styleID, random));
    auto charm = std::make_shared<P::CharmData>(charmID, std::move(sub));
    map.GainCharm(charm);
}

// The first mission of the map from the run's map stream. A map without a lottery row of order 0 takes
// its lowest order, then the first mission of all: the run still starts, with the error logged.
std::string DrawFirstMission(const std::string& mapID, Engine::IGameRandom& random) {
    auto lottery = MstMemoryManager::MissionLottery();
    auto rows = lottery->FindByMapIDAndOrder({MstString::Borrow(mapID), 0});
    if (!rows.Any()) {
        Engine::Log::Error("<color=red>マスターデータ取得失敗：ミッション抽選[" + mapID + ",0]</color>");
        rows = lottery->FindByMapID(MstString::Borrow(mapID));
        if (!rows.Any()) {
            auto missions = MstMemoryManager::Mission();
            // With no mission in the table at all the ID comes back empty, which is also the mark
            // for no run in progress.
            return missions->Count() > 0 ? missions->Records().front()->MissionID().Str() : std::string();
        }
        // Taken from the first row, so this is the lowest order only while FindByMapID yields its
        // rows in ascending order. The second lookup keeps the weights of later orders out of the
        // draw.
        const auto lowest = rows.First()->Order();
        rows = lottery->FindByMapIDAndOrder({MstString::Borrow(mapID), lowest});
    }
    std::vector<std::int32_t> weights;
    for (const auto& row : rows) weights.push_back(row->Weight());
    const auto index = ZeltKit::RandomExtensions::WeightedRandom(weights, random);
    // A negative index means nothing could be drawn by weight; here it falls back to the first
    // row, because a run needs a mission. The rare card bonus and the divination treat the same
    // result as no draw.
    return rows[static_cast<std::size_t>(std::max(index, 0))]->MissionID().Str();
}

}  // namespace

// The mission ID alone decides: missing map data and an empty ID both count as no run.
bool HomeModel::IsDungeonInProgression() const {
    auto map = Save::UserData::Instance().Map().Data();
    return map && !map->CurrentMissionID().empty();
}

std::string HomeModel::ResumeProblemTextKey() const {
    auto map = Save::UserData::Instance().Map().Data();
    if (!map) return {};
    switch (Run::FindResumeProblem(*map)) {
        case Run::ResumeProblem::None: return {};
        case Run::ResumeProblem::Mission: return "Home_ResumeUnusable_Mission";
        case Run::ResumeProblem::Node: return "Home_ResumeUnusable_Node";
        case Run::ResumeProblem::Scene: return "Home_ResumeUnusable_Scene";
    }
    return {};
}

bool HomeModel::TakeRunDiscardedNotice() { return Save::UserData::Instance().TakeRunDiscardedNotice(); }

std::string HomeModel::GetCurrentMapID() const {
    auto& user = Save::UserData::Instance();
    auto player = user.Player().Data();
    // A run in progress keeps the character it was started with, even if the player has since
    // selected another one. The dungeon progress is then looked up for that same character, so the
    // map fits the run.
    const std::string character =
        IsDungeonInProgression() ? user.Map().Data()->PlayableCharacterID() : player->PlayableCharacterID();
    return Mst::MapDataUtility::GetMapID(player->GetDungeonProgress(character), character).Str();
}

// Only asks whether a story is waiting; the row found is dropped, and SetStartStorySceneArguments
// looks it up again when the exit is taken.
bool HomeModel::IsStartStory() const {
    P::MstStoryRow story;
    return Save::UserData::Instance().Story().Data()->TryUnreadDungeonStartStory(GetCurrentMapID(), story);
}

// A character whose unlock type is not Default wears the first costume in the table that names it,
// and the player's chosen costume is ignored. The others wear the chosen costume, or the first
// Default one when none is chosen. The result can be null, so callers must test it.
HomeModel::CostumePtr HomeModel::GetCostumeData() const {
    auto player = Save::UserData::Instance().Player().Data();
    auto costumes = MstMemoryManager::Costume();
    const std::string& characterID = player->PlayableCharacterID();
    auto character = MstMemoryManager::Character()->FindByID(MstString::Borrow(characterID));
    using Unlock = Mst::Class::Character::CharacterUnlockType;
    if (character && character->UnlockType() != Unlock::Default) {
        for (const auto& row : costumes->Records())
            if (row->CharacterID().View() == characterID) return row;
        return nullptr;
    }
    std::string costumeID = player->CostumeID();
    if (costumeID.empty()) {
        for (const auto& row : costumes->Records()) {
            if (row->UnlockType() == Mst::Class::Costume::CostumeUnlockType::Default) {
                costumeID = row->ID().Str();
                break;
            }
        }
    }
    return costumes->FindByID(MstString::Borrow(costumeID));
}

// More than a getter: with no run saved, this call resets the run data and writes a new start
// state. Once a mission is stored, further calls only look it up and ignore mapID.
HomeModel::MissionPtr HomeModel::GetMission(const std::string& mapID) {
    if (!IsDungeonInProgression()) SetUpNewRun(mapID);
    // Fetched after the set-up, so it shows the mission that was just drawn.
    auto map = Save::UserData::Instance().Map().Data();
    return MstMemoryManager::Mission()->FindByMissionID(MstString::Borrow(map->CurrentMissionID()));
}

// The order of the steps matters. The style comes before HP, money, energy and deck, which are
// read from it; the deck is complete before cards are swapped and then upgraded; the mission is
// set before the notices that carry its ID.
void HomeModel::SetUpNewRun(const std::string& mapID) {
    auto& user = Save::UserData::Instance();
    // Comes before the data pointers are fetched, so that everything below writes into the fresh
    // run and not into what the last one left.
    user.Reset();
    auto player = user.Player().Data();
    auto map = user.Map().Data();
    auto deck = user.Deck().Data();
    auto battle = user.Battle().Data();
    Run::RunContext run(*map, *deck, m_streams, user.Lock().Data().get(), user.Story().Data().get());
    // Cards and charms gained draw from one stream, swaps and upgrades from the other. A swap
    // among 20 candidates takes 20 keys from the shuffles and leaves the reward draws where they
    // were.
    auto& rewards = m_streams[Engine::RandomStream::Rewards];
    auto& shuffles = m_streams[Engine::RandomStream::Shuffles];

    const std::string characterID = player->PlayableCharacterID();
    // Copied into the run, so a later change of the selection at home does not alter a run already
    // started.
    map->SetPlayableCharacterID(characterID);
    const auto costume = GetCostumeData();
    map->SetCostumeID(costume ? costume->ID().Str() : std::string());

    auto styles = MstMemoryManager::Style();
    std::string styleID = player->StyleID();
    // No chosen style means the table's default one. If there is no default either, the ID stays
    // empty, the lookup below fails and the error is logged.
    if (styleID.empty() && styles->DefaultStyle()) styleID = styles->DefaultStyle()->ID().Str();
    map->SetStyleID(styleID);
    auto style = styles->FindByID(MstString::Borrow(styleID));
    if (!style) Engine::Log::Error("<color=red>マスターデータ取得失敗：スタイル[" + styleID + "]</color>");

    // A missing style keeps the fresh slot's values, so the run still starts.
    map->SetMaxHP(style ? P::StyleData(styleID).CalcMaxHp() : map->MaxHP());
    map->SetHP(map->MaxHP());
    // The bonus is paid on top of the style's money: 100 from the style and a bonus of 50 start
    // the run with 150, and a missing style still gives the 50.
    map->SetMoney((style ? style->Money() : 0) + Bonus(*player, AbilityType::AddMoney));
    map->SetFreeBuyCount(Bonus(*player, AbilityType::FreeBuy));
    map->SetRestRateUP(Bonus(*player, AbilityType::RestRateUP));
    battle->SetEnergy(style ? style->Energy() : battle->Energy());
    battle->SetEnemyHp1Count(Bonus(*player, AbilityType::EnemyHp1));
    // The bonus is a whole percentage and the battle holds a fraction, so 30 is stored as 0.3.
    battle->SetRevivalHpRate(static_cast<float>(Bonus(*player, AbilityType::Revival)) / 100.0f);
    battle->SetBonusEnergy(Bonus(*player, AbilityType::EnergyPlus));
    battle->SetBonusAffectBuffIDList(player->GetBonusStringValues(static_cast<int>(AbilityType::BattleStartBuff)));

    auto& cards = deck->CardDataList();
    if (style) {
        std::vector<std::shared_ptr<const Mst::Class::Deck>> rows;
        for (const auto& row : MstMemoryManager::Deck()->FindByDeckID(style->DeckID())) rows.push_back(row);
        // The IDs are compared as text, so "10" comes before "2". The order fixes each card's
        // position, which the upgrade keys below are tied to; without it the same seed could raise
        // other cards.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l->ID().View() < r->ID().View(); });
        for (const auto& row : rows) cards.Add(std::make_shared<P::CardData>(row->CardID().Str()));
    }

    std::vector<std::string> specials;
    for (const auto& row : MstMemoryManager::SpecialCard()->Records())
        if (Run::RewardChecker::CheckSpecialCard(run, row->ID().View())) specials.push_back(row->ID().Str());
    // At most one special card is given, each eligible one being equally likely. With none
    // eligible no key is drawn, and the reward stream does not move.
    if (!specials.empty()) deck->SpecialCardList().Add(std::make_shared<P::SpecialCardData>(specials[SmallestKey(specials.size(), rewards)]));

    // Added before the bonuses below, so the costume's card can be swapped away or upgraded like
    // the style's own cards.
    if (costume && !costume->AddCardID().View().empty())
        cards.Add(std::make_shared<P::CardData>(costume->AddCardID().Str()));

    auto rewardTable = MstMemoryManager::Reward();
    // Each bonus names a reward group and gives at most one card from it. The same group listed
    // twice is drawn twice.
    for (const auto& groupID : player->GetBonusStringValues(static_cast<int>(AbilityType::AddRareCard))) {
        std::vector<std::string> ids;
        std::vector<std::int32_t> weights;
        for (const auto& row : rewardTable->FindByRewardID(MstString::Borrow(groupID))) {
            // Unusable cards are left out before the draw, so they take no share of the weights.
            // The two lists are filled in step, which lets the drawn index pick the right ID.
            if (!Run::RewardChecker::CheckUsableCard(run, row->MasterID().View())) continue;
            ids.push_back(row->MasterID().Str());
            weights.push_back(row->Weight());
        }
        // A group with no usable card gives nothing rather than stopping the run.
        const auto index = ZeltKit::RandomExtensions::WeightedRandom(weights, rewards);
        if (index >= 0) cards.Add(std::make_shared<P::CardData>(ids[static_cast<std::size_t>(index)]));
    }

    auto abilities = MstMemoryManager::StyleAbility();
    auto cardTable = MstMemoryManager::Card();
    // TypeValue2 is the card to give up and TypeValue the category its replacement comes from.
    // Each bonus replaces one copy: with B swapped for X, a deck of A, B, C becomes A, C, X, and
    // the next bonus searches that changed deck.
    for (const auto& bonus : player->GetBonusAbillitys(static_cast<int>(AbilityType::SwapCard))) {
        auto ability = abilities->FindByID(MstString::Borrow(bonus.id));
        if (!ability) continue;
        const std::string swapped = ability->TypeValue2().Str();
        // The deck size stands for not found, since no card has that position.
        int position = cards.Count();
        for (int i = 0; i < cards.Count(); ++i) {
            if (cards[i]->CardID() == swapped) {
                position = i;
                break;
            }
        }
        std::vector<std::string> candidates;
        for (const auto& card : cardTable->Records()) {
            // The category is matched by the enumerator's name, so the master data must spell it
            // exactly as the enum does.
            if (Engine::EnumName(card->Category()) != ability->TypeValue().View()) continue;
            // Candidates must belong to the run's style, and the card given up is no candidate, so
            // a swap never hands the same card back.
            if (card->StyleID().View() != styleID || card->ID().View() == swapped) continue;
            // Without lock data no card counts as locked.
            if (run.lock && run.lock->IsCardLockStatus(card->ID().Str())) continue;
            candidates.push_back(card->ID().Str());
        }
        // Tested before any key is drawn, so a bonus that cannot swap leaves the shuffle stream
        // untouched.
        if (position == cards.Count() || candidates.empty()) continue;
        const std::string chosen = candidates[SmallestKey(candidates.size(), shuffles)];
        cards.RemoveAt(position);
        cards.Add(std::make_shared<P::CardData>(chosen));
    }

    const int upgrades = Bonus(*player, AbilityType::CardUpgrade);
    if (upgrades > 0 && cards.Count() > 0) {
        // Each card gets a random key and the sorted keys give a shuffled order. With keys 50, 10,
        // 30 and two upgrades the order is 1, 2, 0, so cards 1 and 2 gain a level. No position
        // comes up twice: five upgrades on three cards raise each by one.
        std::vector<std::pair<int, int>> order;
        for (int i = 0; i < cards.Count(); ++i) order.emplace_back(shuffles.Range(0, INT_MAX), i);
        std::stable_sort(order.begin(), order.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        const std::size_t count = std::min(order.size(), static_cast<std::size_t>(upgrades));
        for (std::size_t i = 0; i < count; ++i) {
            const auto& card = cards[order[i].second];
            card->SetLevel(card->Level() + 1);
        }
    }

    // The costume's charm draws from the reward stream before the difficulty's charm further down;
    // changing places would give both other sub abilities for the same seed.
    if (costume && !costume->CharmID().View().empty()) AddAndEquipCharm(*map, costume->CharmID().Str(), styleID, rewards);

    map->SetMapID(mapID, characterID);
    // Matches order 0, which DrawFirstMission looks for in the lottery.
    map->SetMissionOrder(0);
    map->SetStartMissionID(DrawFirstMission(mapID, m_streams[Engine::RandomStream::Map]));
    map->AddPassedNodeType(P::MapParameter::NodeType::Start);
    map->ResetElapsedTime();
    map->SetDifficulty(player->Difficulty());
    if (auto info = MstMemoryManager::DifficultyInfo()->FindByDifficulty(player->Difficulty());
        info && !info->CharmID().View().empty()) {
        AddAndEquipCharm(*map, info->CharmID().Str(), styleID, rewards);
    }

    // Sent after the first mission is set, because the area notice carries its ID.
    if (m_commissionEvents) {
        m_commissionEvents->OnDungeonStart();
        m_commissionEvents->OnAreaStart(map->CurrentMissionID());
    }
    if (m_achievementEvents) m_achievementEvents->OnDungeonStart();
    // Non-permanent abilities serve one set-up: an empty list makes them buyable again in
    // StyleModel. This must stay below the last bonus read.
    player->StrategyBonusList().clear();
    // The run's own seed for its map's draws: every run of a game session draws a map of its own, and
    // the same game seed still gives the same runs.
    map->SetRunSeed(m_streams[Engine::RandomStream::Map].Range(1, INT_MAX));
    // Comes last, so that what is saved includes the run seed and the emptied bonus list.
    user.Save();
}

// The money and the reward are decided here, not in the divination scene, which receives them as a
// finished pack. GetMission comes first so that the context below is built on the data of the run
// about to start.
std::shared_ptr<DivinationArgs> HomeModel::CreateDivinationArgs(bool isAnimationSkip) {
    auto mission = GetMission(GetCurrentMapID());
    auto& user = Save::UserData::Instance();
    Run::RunContext run(*user.Map().Data(), *user.Deck().Data(), m_streams, user.Lock().Data().get(),
                        user.Story().Data().get());
    auto& random = m_streams[Engine::RandomStream::Map];
    auto pack = std::make_shared<P::DrawnRewardPackData>();
    // One default entry, so the pack holds a single reward slot even when the mission, the row or
    // the reward is missing.
    std::vector<Run::DrawnReward> drawn(1);
    if (mission) {
        std::vector<std::shared_ptr<const Mst::Class::Divination>> rows;
        std::vector<std::int32_t> weights;
        for (const auto& row : MstMemoryManager::Divination()->FindByGroupID(mission->DivinationGroupID())) {
            rows.push_back(row);
            weights.push_back(row->Weight());
        }
        // The row is picked from the map stream and its contents from the reward stream, money
        // before reward.
        const auto index = ZeltKit::RandomExtensions::WeightedRandom(weights, random);
        if (index >= 0) {
            const auto& row = *rows[static_cast<std::size_t>(index)];
            auto& rewards = m_streams[Engine::RandomStream::Rewards];
            pack->SetDropMoney(Run::RewardCommon::DrawMoney(rewards, row.DropMoneyWeight(), row.DropMoneyMin(), row.DropMoneyMax()));
            if (auto reward = Run::RewardCommon::GetDrawnReward(run, rewards, row.RewardID().View(), -1, nullptr))
                drawn[0] = std::move(*reward);
        } else {
            Engine::Log::Error("<color=red>マスターデータ取得失敗：占い[" + mission->DivinationGroupID().Str() + "]</color>");
        }
    }
    pack->SetDrawnRewards(std::move(drawn));
    auto args = std::make_shared<DivinationArgs>();
    args->IsAnimationSkip = isAnimationSkip;
    args->SetDrawnRewardPack(std::move(pack));
    return args;
}

void HomeModel::SetDivinationSceneArguments(bool isAnimationSkip) {
    SetNext(SceneName::k_Divination, CreateDivinationArgs(isAnimationSkip));
}

void HomeModel::SetStartStorySceneArguments() {
    const std::string mapID = GetCurrentMapID();
    P::MstStoryRow unread;
    const bool found = Save::UserData::Instance().Story().Data()->TryUnreadDungeonStartStory(mapID, unread);
    // Made whether or not a story is found, so the run is set up before the story plays. The event
    // scene carries these arguments along for the divination that follows it.
    auto returnArgs = CreateDivinationArgs(false);
    auto story = found ? MstMemoryManager::Story()->FindByID(MstString::Borrow(unread.id)) : nullptr;
    if (!story) {
        // Nothing to play after all: the run goes straight on to its divination.
        SetNext(SceneName::k_Divination, std::move(returnArgs));
        return;
    }
    SetNext(SceneName::k_Event, std::make_shared<EventArgs>(*story, SceneName::k_Divination, returnArgs, true));
}

// Continues at the scene the save names, or at the plain map when it names none. The skip flag
// applies to a divination alone, hence the cast; other scenes get their arguments unchanged.
void HomeModel::SetMapSceneArguments(bool isAnimationSkip) {
    auto [sceneName, args] = SceneArgumentUtility::GetSaveDungeonArgument();
    if (sceneName.empty()) {
        SetNext(SceneName::k_Map, nullptr);
    } else {
        if (auto divination = std::dynamic_pointer_cast<DivinationArgs>(args)) divination->IsAnimationSkip = isAnimationSkip;
        SetNext(sceneName, args);
    }
    // Both steps run whichever scene was chosen, the load before the progress is restored.
    Save::UserData::Instance().DungeonSaveDataLoad();
    Progress::RestoreResumePointProgress();
}

void HomeModel::ResetDungeonData() {
    SceneArgumentUtility::ClearSceneTransitionData(P::PlayRecordData::ReasonID::Retire, "");
}

void HomeModel::SetCommissionSceneArguments() {
    auto args = std::make_shared<CommissionArgs>();
    args->PreSceneName = SceneName::k_Home;
    SetNext(SceneName::k_Commission, std::move(args));
}

void HomeModel::SetStyleScreenArguments(bool isFromChallengePreparation) {
    auto args = std::make_shared<StyleArgs>();
    args->SetIsFromChallengePreparation(isFromChallengePreparation);
    SetNext(SceneName::k_Style, std::move(args));
}

void HomeModel::SetCostumeScreenArguments(bool isFromChallengePreparation) {
    auto args = std::make_shared<ClosetArgs>();
    args->SetIsFromChallengePreparation(isFromChallengePreparation);
    SetNext(SceneName::k_Closet, std::move(args));
}

}  // namespace Zelt::App::Home
