/*
 * Works out what a rest site offers and applies the choice made there. Setup fills both offers
 * from the run's map, deck and charms, so it must run before a confirm call, which refuses when
 * its offer is not interactable or the status is no longer Select. Both confirm paths write the
 * status into the shared args through StatusConfirmed, which passes them to the saver. Raising
 * cards stands apart in RaiseCards.
 */
#include "run/nodes/RestRules.h"

#include <algorithm>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "charm/CharmAbilityShortCut.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Rest.h"
#include "progress/commission/ProgressEvents.h"
#include "save/store/UserData.h"

namespace Zelt::App::Run {

namespace {

using CharmCommon::AbilityTiming;
using CharmCommon::AbilityType;
using CharmCommon::CharmAbilityShortCut;

}  // namespace

bool IsEnhanceable(const std::shared_ptr<Save::Parameter::CardData>& card) { return card && !card->IsMaxLevel(); }

RestHealOffer ComputeRestHeal(RunContext& run, int freeRestCureRate) {
    RestHealOffer offer;
    CharmAbilityShortCut::ApplyEnhanceHeal(AbilityTiming::RestHeal, offer.bonus, &run.map);
    offer.rate = run.map.RestRateUP() + std::max(freeRestCureRate, 0);
    offer.hp = run.map.HP();
    // Integer division drops the fraction: a maximum of 75 at 30 percent gives 22, and with a
    // bonus of 5 the heal is 27. From 60 HP, after is min(87, 75) = 75, while heal keeps the full
    // 27.
    offer.heal = offer.bonus + (run.map.MaxHP() * offer.rate) / 100;
    offer.after = std::min(offer.hp + offer.heal, run.map.MaxHP());
    offer.interactable = !CharmAbilityShortCut::HasRestHealLockingCharm(&run.map);
    return offer;
}

std::string EnhancedText(const std::vector<std::shared_ptr<Save::Parameter::CardData>>& raised, const std::string& format) {
    // Two copies of one card read as one name and a count, not as the same words twice.
    std::vector<std::pair<std::string, int>> names;
    // Names keep the order in which they first appear: two "Ember Cut+" around one "Ward+" give
    // "Ember Cut+ ×2   Ward+". Null cards are passed over.
    for (const auto& card : raised) {
        if (!card) continue;
        std::string name = card->GetName();
        if (name.empty()) name = card->CardID();
        auto same = std::find_if(names.begin(), names.end(), [&](const auto& entry) { return entry.first == name; });
        if (same != names.end()) ++same->second;
        else names.emplace_back(std::move(name), 1);
    }
    std::string list;
    for (const auto& [name, count] : names) {
        if (!list.empty()) list += "   ";
        list += count > 1 ? Engine::Format("{0} ×{1}", name, count) : name;
    }
    return list.empty() ? std::string() : Engine::Format(format, list);
}

CardEnhanceOffer ComputeCardEnhance(RunContext& run) {
    CardEnhanceOffer offer;
    auto pairs = CharmAbilityShortCut::FindEquippedCharmAbilities(AbilityType::CardEnhanceCount, AbilityTiming::Passive,
                                                                  &run.map);
    // Charm values add to the base of 1 and may be negative: a single -1 gives 0, which turns the
    // button off below.
    int count = 1;
    for (const auto& pair : pairs) count += CharmAbilityShortCut::Value(*pair.ability);
    CharmAbilityShortCut::UseAbilityNotifications(pairs, &run.map);
    offer.num = std::max(count, 0);
    // An empty deck also counts as allMax, since none_of is true for an empty range.
    offer.allMax = std::none_of(run.deck.CardDataList().begin(), run.deck.CardDataList().end(), IsEnhanceable);
    ZELT_LOG_INFO(Engine::Format("所持カードがすべて最大レベルか={0}", offer.allMax));
    offer.locked = CharmAbilityShortCut::HasRestEnhanceLockingCharm(&run.map);
    ZELT_LOG_INFO(Engine::Format("チャームで強化がロックされているか={0}", offer.locked));
    // A count of 0 enhances nothing: the dialog would only confirm an empty choice.
    offer.interactable = !offer.allMax && !offer.locked && offer.num > 0;
    return offer;
}

void RestModel::SaveToStore(const SceneManagement::RestArgs& args, Status status) {
    // The store gets its own copy, so later changes to args do not reach it.
    auto copy = std::make_shared<SceneManagement::RestArgs>(args);
    SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneManagement::SceneName::k_Rest, copy);
    // The enhanced cards live in the deck slot, which the run slot's save does not write.
    if (status == Status::CardEnhance) Save::UserData::Instance().Deck().Save();
}

RestModel::RestModel(RunContext& run, std::shared_ptr<SceneManagement::RestArgs> args, StatusSaver saver)
    : m_run(run), m_args(std::move(args)), m_saver(std::move(saver)) {}

void RestModel::Setup() {
    // The arrival heal comes before the offers because ComputeRestHeal reads the current HP.
    // Without a table or row the rate stays 0, and the map's rate and the charms still count.
    if (CurrentStatus() == Status::Select) CharmAbilityShortCut::Heal(AbilityTiming::RestArrived, &m_run.map);
    int rate = 0;
    if (auto table = Mst::MstMemoryManager::Rest()) {
        if (const auto& row = table->FindByIDOrFirst(m_args ? m_args->RestID() : std::string())) rate = row->FreeRestCureRate();
    }
    m_heal = ComputeRestHeal(m_run, rate);
    m_enhance = ComputeCardEnhance(m_run);
}

void RestModel::StatusConfirmed(Status status) {
    if (!m_args) return;
    // Set before saving, as the saver reads the status out of the args too.
    m_args->SetCurrentStatus(status);
    if (m_saver) m_saver(*m_args, status);
}

bool RestModel::ConfirmRest() {
    if (!m_heal.interactable || CurrentStatus() != Status::Select) return false;
    StatusConfirmed(Status::Rest);
    ApplyRestHeal();
    Progress::RaiseRest();
    return true;
}

void RestModel::ApplyRestHeal() { m_run.map.SetHP(m_run.map.HP() + m_heal.heal); }

std::vector<std::shared_ptr<Save::Parameter::CardData>> RaiseCards(
    const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards, int num) {
    std::vector<std::shared_ptr<Save::Parameter::CardData>> raised;
    for (const auto& card : cards) {
        if (static_cast<int>(raised.size()) >= num) break;
        // Skipped cards do not use up the count: with num 2, the list A, A, B raises A once and
        // then B.
        if (!IsEnhanceable(card) || std::find(raised.begin(), raised.end(), card) != raised.end()) continue;
        card->SetLevel(card->Level() + 1);
        raised.push_back(card);
    }
    return raised;
}

// Expects cards that RaiseCards has already raised: the default saver writes the deck during
// StatusConfirmed, so a level raised afterwards would miss that save.
bool RestModel::ConfirmEnhance(const std::vector<CardPtr>& enhanced) {
    if (!m_enhance.interactable || CurrentStatus() != Status::Select || enhanced.empty()) return false;
    m_run.map.SetUpgradeCardData(enhanced.front());
    StatusConfirmed(Status::CardEnhance);
    Progress::RaiseCardUpgrade();
    return true;
}

}  // namespace Zelt::App::Run
