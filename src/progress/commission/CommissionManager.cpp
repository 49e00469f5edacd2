/*
 * Runs the commission board: rows of master data are paired with saved records, started, fed by
 * game notices and paid out. A notice travels through a signal to the handlers of the listening
 * commissions; a progress change then comes back through OnProgress, which either copies the
 * record to the save slot or clears the commission. Each state change ends in a Handle method of
 * the manager, which may start further commissions, so calls can nest. Setup must run before the
 * board holds anything, and the commission list keeps its size afterwards, which the nested loops
 * rely on.
 */
#include "progress/commission/CommissionManager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/task/Waits.h"
#include "master/records/Character.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressEvents.h"
#include "progress/commission/ProgressSlots.h"
#include "save/store/UserData.h"

namespace Zelt::App::Commission {

using RewardType = Mst::Class::CommissionReward::RewardType;

namespace {

// Completed with the playable character's ID to find the glossary entry, so each character can
// have a line of their own.
constexpr const char* k_notificationKey = "commission_notification_";
constexpr const char* k_noticeSound = "se_sys_Notice";
constexpr float k_noticeSeconds = 3.0f;

bool IsNormal(const CommissionRecord& master) { return master.Type() == CommissionRecord::RequestType::Normal; }

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not expanded again and the loop ends. The placeholder itself must not be empty, because an empty
// string matches at every position.
void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Never destroyed at exit: it lives as long as the program, and its tasks must not resume while the
// engine's own statics go away. ResetInstance ends it on purpose.
CommissionManager*& InstanceSlot() {
    static CommissionManager* instance = nullptr;
    return instance;
}

// Not owned. While set, it hides the game's own board from Instance(), and ResetInstance leaves it
// alone.
CommissionManager* g_bound = nullptr;

}  // namespace

// Accepts the text only if all of it is one integer that fits an int: "12" and "-3" read, while
// "", "+5", " 5" and "12a" do not. On false the value may still have been written, as "12a" leaves
// 12, so callers must look at the result first.
bool ParseDecimal(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}

// ---- CommissionBase ----------------------------------------------------------------------------

CommissionBase::CommissionBase(CommissionRecordPtr master, std::shared_ptr<CommissionData> data,
                               AchievementConditionType condition, unsigned notices)
    : m_master(std::move(master)), m_data(std::move(data)), m_achievementConditionType(condition), m_notices(notices) {
    // Without a reward table the commission simply has no rewards.
    if (auto table = Mst::MstMemoryManager::CommissionReward()) {
        for (const auto& reward : table->FindByRewardID(m_master->RewardID())) m_rewards.push_back(reward);
    }
    // Stable, so rewards with the same order value keep the order of the table. This is also the
    // order in the toast text and at payout.
    std::stable_sort(m_rewards.begin(), m_rewards.end(),
                     [](const RewardRecordPtr& a, const RewardRecordPtr& b) { return a->Order() < b->Order(); });
    // Checking the points here makes a bad row fail while the board is built, not when the player
    // collects. CompleteEvent relies on it and parses without looking at the result.
    for (const auto& reward : m_rewards) {
        int points = 0;
        if (reward->Type() == RewardType::ReputationPoint && !ParseDecimal(reward->Value().View(), points)) {
            throw Engine::FormatError("依頼:" + m_master->ID().Str() + " の報酬[" + reward->ID().Str() +
                                      "]の評判ポイントが整数ではありません: \"" + reward->Value().Str() + "\"");
        }
    }
}

// A commission limited to normal difficulty needs a map record to judge by; with no map the answer
// is false.
bool CommissionBase::CanUpdateCommission() const {
    if (!m_master->IsNormalOnly()) return true;
    const auto& map = Save::UserData::Instance().Map().Data();
    return map && map->Difficulty() == Mst::Class::DifficultyType::Normal;
}

// Other reward types add nothing: points of 10 and 20 beside a card give 30.
int CommissionBase::ReputationPoints() const {
    int sum = 0;
    for (const auto& reward : m_rewards) {
        int points = 0;
        if (reward->Type() == RewardType::ReputationPoint && ParseDecimal(reward->Value().View(), points)) sum += points;
    }
    return sum;
}

// Starts, resumes or revives. The progress value is left as it is: a resumed commission goes on
// from its saved count, and a fresh or revived one begins at 0 because CancelEvent and
// CompleteEvent reset it.
void CommissionBase::StartEvent(bool isRevived) {
    m_data->SetState(CommissionState::InProgress);
    m_data->SetIsRevived(isRevived);
    if (m_manager) m_manager->HandleStart(*this);
    // Ends the subscription of an earlier start, so that one change of progress is not judged
    // twice.
    m_disposable.Dispose();
    m_disposable = m_data->ProgressingValue().Subscribe([this](int value) { OnProgress(value); });
}

// Runs on progress values while the subscription lives, and decides between clear and plain
// update.
void CommissionBase::OnProgress(int value) {
    const int goal = m_master->RequestValue();
    bool cleared = false;
    // Zero never clears, which matters most for the upper-limit kind: with a goal of 3, the
    // starting value 0 would already satisfy 0 <= 3, but only a value such as 2 clears. With a
    // goal of 5 the other kind updates at 4 and clears at 5.
    switch (m_achievementConditionType) {
        case AchievementConditionType::GreaterThanOrEqual: cleared = value >= goal && value != 0; break;
        case AchievementConditionType::LessThanOrEqual: cleared = value <= goal && value != 0; break;
        case AchievementConditionType::Invalid: break;
    }
    ZELT_LOG_INFO("[依頼] ID:" + m_master->ID().Str() + ", 進行値:" + std::to_string(value) + ", 達成値:" +
                  std::to_string(goal) + ", クリア:" + (cleared ? "True" : "False"));
    if (cleared) {
        EndEvent();
    } else if (m_manager) {
        m_manager->HandleUpdate(*this);
    }
}

// Clear means achieved but not yet paid; the rewards follow in CompleteEvent. The state must
// change before HandleClear, which reads it to release dependent commissions and to test whether
// all are done.
void CommissionBase::EndEvent() {
    m_disposable.Dispose();
    m_data->SetState(CommissionState::Clear);
    NotifyRewards();
    if (m_manager) m_manager->HandleClear(*this);
}

// Only announces the rewards and grants none.
void CommissionBase::NotifyRewards() const {
    // With no map the ID is empty: the lookup then uses the bare key prefix, and the icon search
    // an empty ID.
    const auto& map = Save::UserData::Instance().Map().Data();
    const std::string characterID = map ? map->PlayableCharacterID() : std::string();
    std::string text;
    if (auto glossary = Mst::MstMemoryManager::Glossary()) {
        if (const auto& row = glossary->FindByMasterID(k_notificationKey + characterID)) {
            // The line is the entry's text; an entry written with a name only still reads.
            text = row->Text().Str();
            if (text.empty()) text = row->Name().Str();
        }
    }
    if (text.empty()) {
        // Without its line the player still learns of the clear: the title alone.
        Engine::Log::Warning("依頼: 通知文がありません " + std::string(k_notificationKey) + characterID);
        text = "{name}";
    }
    std::string rewards;
    for (const auto& reward : m_rewards) {
        if (!rewards.empty()) rewards += ", ";
        rewards += reward->Text();
    }
    // The name goes in first, so a "{rewards}" inside a commission's name would be filled in as
    // well.
    ReplaceAll(text, "{name}", m_master->RequestName().Str());
    ReplaceAll(text, "{rewards}", rewards);
    std::string icon;
    if (auto characters = Mst::MstMemoryManager::Character()) {
        if (const auto& character = characters->FindByID(Mst::MstString::Borrow(characterID))) icon = character->Icon().Str();
    }
    ZELT_LOG_INFO("<color=lime>依頼達成: " + text + "</color>");
    if (m_manager && m_manager->m_notifier) m_manager->m_notifier(icon, text, k_noticeSeconds, k_noticeSound);
}

// The subscription ends before the value is reset; otherwise the 0 would reach OnProgress as if it
// were play. HandleCancel comes last because it counts the running commissions by their state.
void CommissionBase::CancelEvent() {
    m_disposable.Dispose();
    m_data->SetState(CommissionState::Pending);
    m_data->ProgressingValue().SetValue(0);
    m_data->SetIsRevived(false);
    if (m_manager) m_manager->HandleCancel(*this);
}

// Pays the rewards on each call, whatever the state was before. As in CancelEvent, the
// subscription goes before the reset to 0.
void CommissionBase::CompleteEvent() {
    m_disposable.Dispose();
    m_data->SetState(CommissionState::Completed);
    m_data->ProgressingValue().SetValue(0);
    m_data->SetIsRevived(false);
    auto& user = Save::UserData::Instance();
    // Each granted reward is saved at once to the record it belongs to, player or lock data,
    // before the next one is handled.
    for (const auto& reward : m_rewards) {
        const std::string value = reward->Value().Str();
        switch (reward->Type()) {
            case RewardType::ReputationPoint: {
                int points = 0;
                // The result needs no check, since the constructor has rejected values that do not
                // parse.
                ParseDecimal(value, points);
                auto& player = Progress::Slot(user.Player());
                player.SetReputationPoint(player.ReputationPoint() + points);
                user.Player().Save();
                break;
            }
            case RewardType::Card:
                Progress::Slot(user.Lock()).UnlockCard(value);
                user.Lock().Save();
                break;
            case RewardType::Charm:
                Progress::Slot(user.Lock()).UnlockCharm(value);
                user.Lock().Save();
                break;
            case RewardType::Costume:
                Progress::Slot(user.Player()).UnlockCostume(value, false);
                user.Player().Save();
                Progress::RaiseCostumeUnlocked();
                break;
            default: break;
        }
    }
    // Last, so the commission already counts as Completed and its place on the board is free when
    // the manager refills it.
    if (m_manager) m_manager->HandleCompleted(*this);
}

// ---- CommissionManager -------------------------------------------------------------------------

CommissionManager::CommissionManager() = default;

// Members are destroyed in reverse order of declaration. The signals are declared after
// m_commissions, so without the explicit clear they would be gone before the connections that
// refer to them.
CommissionManager::~CommissionManager() {
    // The commissions' connections reach the signals: they go first.
    m_commissions.clear();
}

// A bound board wins over the game's own, which is created on first use and stays empty until
// Setup runs on it.
CommissionManager& CommissionManager::Instance() {
    if (g_bound) return *g_bound;
    auto& slot = InstanceSlot();
    if (!slot) slot = new CommissionManager();
    return *slot;
}

// The slot is emptied before the delete. References to the old board end here, and the next
// Instance() call creates a new one that needs its own Setup.
void CommissionManager::ResetInstance() { delete std::exchange(InstanceSlot(), nullptr); }

// Handing the returned pointer back to Bind later restores the earlier binding, so bindings can be
// nested.
CommissionManager* CommissionManager::Bind(CommissionManager* bound) { return std::exchange(g_bound, bound); }

Engine::Task<> CommissionManager::StartupTask() {
    while (!Save::UserData::Instance().IsLoaded()) co_await Engine::NextFrame();
    Setup();
}

// Works once; later calls return at once. The flag is set last, so a Setup that throws on a bad
// row can be run again. Creation must come first, because both following steps look up release
// conditions among the created commissions.
void CommissionManager::Setup() {
    if (m_isSetUp) return;
    CreateCommissions();
    ReleaseCommissions();
    StartNormalCommissions(nullptr);
    m_isSetUp = true;
}

void CommissionManager::CreateCommissions() {
    auto table = Mst::MstMemoryManager::Commission();
    std::vector<CommissionRecordPtr> rows;
    if (table)
        for (const auto& row : table->All()) rows.push_back(row);
    // The sorted order becomes the board's order, which the lists shown to callers and the random
    // draws follow; equal order values keep the table's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CommissionRecordPtr& a, const CommissionRecordPtr& b) { return a->Order() < b->Order(); });
    auto& user = Save::UserData::Instance();
    auto& slot = Progress::Slot(user.Commission());
    auto& firstSeen = Progress::Slot(user.FirstSeen());
    // Every object exists before any resumes: a resumed commission that clears at once releases others.
    std::vector<std::unique_ptr<CommissionBase>> made;
    for (const auto& row : rows) {
        const std::string id = row->ID().Str();
        std::shared_ptr<CommissionData> data;
        // The commission shares the saved object instead of copying it. If an ID was saved twice,
        // the later entry is used.
        for (const auto& saved : slot.CommissionDataList())
            if (saved && saved->ID() == id) data = saved;
        // A new record reaches the save slot only through CopyToSlot.
        if (!data) data = std::make_shared<CommissionData>(id);
        auto commission = CreateCommission(row, std::move(data));
        // Must be set before StartEvent, which connects the notices only when there is a manager.
        commission->m_manager = this;
        made.push_back(std::move(commission));
    }
    // Replaces the list only once every row has been built, so an exception above leaves the board
    // unchanged.
    m_commissions = std::move(made);
    for (auto& commission : m_commissions) {
        const std::string id = commission->Master().ID().Str();
        // Resuming can clear a commission and so release one further down. That one is already
        // InProgress when its turn comes and is started a second time, which is why HandleStart
        // drops old connections first.
        if (commission->Data().IsInProgress()) commission->StartEvent(commission->Data().IsRevived());
        if (!firstSeen.HasCommissionData(id)) firstSeen.AddCommissionData(id);
    }
}

// A commission with no release ID is open from the start. Otherwise the named one must have been
// achieved; a revived one counts although it is running again, because revival follows an earlier
// completion. An ID that matches no commission keeps the row locked.
bool CommissionManager::IsReleased(const CommissionRecord& master) const {
    if (master.ReleaseID().View().empty()) return true;
    for (const auto& other : m_commissions) {
        if (other->Master().ID().View() != master.ReleaseID().View()) continue;
        const auto& data = other->Data();
        if (data.IsClear() || data.IsCompleted() || data.IsRevived()) return true;
    }
    return false;
}

// Starts the non-normal commissions, which have no limit on their number. StartEvent may clear one
// and re-enter this method through HandleClear; checking the state on each step keeps a commission
// started by the inner call from being started again.
void CommissionManager::ReleaseCommissions() {
    for (std::size_t i = 0; i < m_commissions.size(); ++i) {
        auto& commission = *m_commissions[i];
        if (commission.Data().IsPending() && !IsNormal(commission.Master()) && IsReleased(commission.Master()))
            commission.StartEvent(false);
    }
}

// Fills the free places with randomly chosen normal commissions. The excluded one, just cancelled
// or completed, would otherwise qualify and could come straight back.
void CommissionManager::StartNormalCommissions(const ICommission* excluded) {
    int running = 0;
    for (const auto& commission : m_commissions) {
        const auto& data = commission->Data();
        // A cleared commission keeps its place until its rewards are collected.
        if (IsNormal(commission->Master()) && (data.IsInProgress() || data.IsClear())) ++running;
    }
    // Past this line at least one place is free, so the subtraction below is positive and its cast
    // to an unsigned type is valid.
    if (running > k_maxProgressingNormalCommissionCount - 1) return;
    struct Candidate {
        int key;
        CommissionBase* commission;
    };
    std::vector<Candidate> candidates;
    // A stream of its own: a new player's board is filled at home, and the run's rewards must not
    // depend on what it held.
    auto& random = Engine::Random::Stream(Engine::RandomStream::Commissions);
    for (const auto& commission : m_commissions) {
        const auto& data = commission->Data();
        if (!IsNormal(commission->Master()) || !(data.IsPending() || data.IsCompleted())) continue;
        if (excluded && excluded->Master().ID().View() == commission->Master().ID().View()) continue;
        if (!IsReleased(commission->Master())) continue;
        candidates.push_back({0, commission.get()});
    }
    // Sorting by random keys shuffles the candidates. Keys are drawn in board order, one per
    // candidate, so the same stream state and the same candidates give the same choice.
    for (auto& candidate : candidates) candidate.key = random.Range(0, 2147483647);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    // With 3 running and 7 candidates, 2 are started; with a single candidate, only that one.
    const std::size_t take =
        std::min(candidates.size(), static_cast<std::size_t>(k_maxProgressingNormalCommissionCount - running));
    for (std::size_t i = 0; i < take; ++i) {
        auto* commission = candidates[i].commission;
        // A candidate that was Completed before starts as revived, so whatever it released stays
        // released.
        commission->StartEvent(commission->Data().IsCompleted());
    }
}

// Includes cleared commissions still waiting for collection. The pointers belong to the board and
// must not outlive it.
std::vector<ICommission*> CommissionManager::ProgressingCommissions() const {
    std::vector<ICommission*> list;
    for (const auto& commission : m_commissions)
        if (commission->Data().IsInProgress() || commission->Data().IsClear()) list.push_back(commission.get());
    return list;
}

// A revived commission is missing here while it runs again.
std::vector<ICommission*> CommissionManager::CompletedCommissions() const {
    std::vector<ICommission*> list;
    for (const auto& commission : m_commissions)
        if (commission->Data().IsCompleted()) list.push_back(commission.get());
    return list;
}

// The Handle methods only update the slot; saving the commission record is left to the caller of
// this method.
void CommissionManager::SaveCommissionData() { Save::UserData::Instance().Commission().Save(); }

// There is no default label, so a compiler that checks enum switches can point out a notice added
// without a case. Count and values outside the enum end in the exception.
std::size_t CommissionManager::ListenerCount(Notice notice) const {
    switch (notice) {
        case Notice::EnemyDefeated: return m_onEnemyDefeated.ListenerCount();
        case Notice::EnterSpace: return m_onEnterSpace.ListenerCount();
        case Notice::PayMoney: return m_onPayMoney.ListenerCount();
        case Notice::CardUpgrade: return m_onCardUpgrade.ListenerCount();
        case Notice::UseSpecialCard: return m_onUseSpecialCard.ListenerCount();
        case Notice::UseNormalCard: return m_onUseNormalCard.ListenerCount();
        case Notice::UpdateCharmEquipment: return m_onUpdateCharmEquipment.ListenerCount();
        case Notice::UpdateBuff: return m_onUpdateBuff.ListenerCount();
        case Notice::Rest: return m_onRest.ListenerCount();
        case Notice::DungeonStart: return m_onDungeonStart.ListenerCount();
        case Notice::DungeonEnd: return m_onDungeonEnd.ListenerCount();
        case Notice::AreaStart: return m_onAreaStart.ListenerCount();
        case Notice::AreaEnd: return m_onAreaEnd.ListenerCount();
        case Notice::BattleStart: return m_onBattleStart.ListenerCount();
        case Notice::BattleEnd: return m_onBattleEnd.ListenerCount();
        case Notice::TurnStart: return m_onTurnStart.ListenerCount();
        case Notice::TurnEnd: return m_onTurnEnd.ListenerCount();
        case Notice::Count: break;
    }
    throw Engine::ArgumentOutOfRangeError("notice: " + std::to_string(static_cast<int>(notice)));
}

// Connects just the notices in the commission's mask. The lambdas hold a plain reference to the
// commission, which works because it owns the connections itself.
void CommissionManager::AddCommissionEvent(CommissionBase& c) {
    const unsigned n = c.Notices();
    auto& out = c.m_connections;
    // Each notice is one bit at its place in the enum: PayMoney is 1 << 2 = 4 and Rest is 1 << 8 =
    // 256, so a mask of 260 connects these two.
    auto has = [n](Notice notice) { return (n & NoticeBit(notice)) != 0; };
    if (has(Notice::EnemyDefeated))
        out.push_back(m_onEnemyDefeated.Connect([&c](const std::string& id) { c.OnEnemyDefeated(id); }));
    if (has(Notice::EnterSpace)) out.push_back(m_onEnterSpace.Connect([&c](NodeType type) { c.OnEnterSpace(type); }));
    if (has(Notice::PayMoney)) out.push_back(m_onPayMoney.Connect([&c](int money) { c.OnPayMoney(money); }));
    if (has(Notice::CardUpgrade)) out.push_back(m_onCardUpgrade.Connect([&c] { c.OnCardUpgrade(); }));
    if (has(Notice::UseSpecialCard))
        out.push_back(m_onUseSpecialCard.Connect([&c](const std::string& id) { c.OnUseSpecialCard(id); }));
    if (has(Notice::UseNormalCard))
        out.push_back(m_onUseNormalCard.Connect([&c](std::string_view id) { c.OnUseNormalCard(id); }));
    if (has(Notice::UpdateCharmEquipment))
        out.push_back(m_onUpdateCharmEquipment.Connect([&c] { c.OnUpdateCharmEquipment(); }));
    if (has(Notice::UpdateBuff))
        out.push_back(m_onUpdateBuff.Connect([&c](int type, int value) { c.OnUpdateBuff(type, value); }));
    if (has(Notice::Rest)) out.push_back(m_onRest.Connect([&c] { c.OnRest(); }));
    if (has(Notice::DungeonStart)) out.push_back(m_onDungeonStart.Connect([&c] { c.OnDungeonStart(); }));
    if (has(Notice::DungeonEnd))
        out.push_back(m_onDungeonEnd.Connect([&c](const DungeonResult& r) { c.OnDungeonEnd(r); }));
    if (has(Notice::AreaStart))
        out.push_back(m_onAreaStart.Connect([&c](const std::string& id) { c.OnAreaStart(id); }));
    if (has(Notice::AreaEnd)) out.push_back(m_onAreaEnd.Connect([&c] { c.OnAreaEnd(); }));
    if (has(Notice::BattleStart)) out.push_back(m_onBattleStart.Connect([&c] { c.OnBattleStart(); }));
    if (has(Notice::BattleEnd))
        out.push_back(m_onBattleEnd.Connect([&c](const BattleResult& r) { c.OnBattleEnd(r); }));
    if (has(Notice::TurnStart)) out.push_back(m_onTurnStart.Connect([&c] { c.OnTurnStart(); }));
    if (has(Notice::TurnEnd)) out.push_back(m_onTurnEnd.Connect([&c] { c.OnTurnEnd(); }));
}

// A handler that brings progress to its goal gets here while its signal is still being invoked, so
// connections can be dropped in the middle of a notice.
void CommissionManager::RemoveCommissionEvent(CommissionBase& commission) { commission.m_connections.clear(); }

void CommissionManager::CopyToSlot(CommissionBase& commission) {
    Progress::Slot(Save::UserData::Instance().Commission()).SetCommissionData(commission.DataPtr());
}

void CommissionManager::HandleStart(CommissionBase& commission) {
    // A commission resumed or restarted while it still listens would count twice.
    RemoveCommissionEvent(commission);
    AddCommissionEvent(commission);
}

void CommissionManager::HandleUpdate(CommissionBase& commission) { CopyToSlot(commission); }

void CommissionManager::HandleCancel(CommissionBase& commission) {
    CopyToSlot(commission);
    RemoveCommissionEvent(commission);
    // Its state is Pending again by now, so without the exclusion it would be a candidate itself.
    StartNormalCommissions(&commission);
}

// Starts no normal commission, since the cleared one still holds its place; only commissions
// waiting for this clear are released.
void CommissionManager::HandleClear(CommissionBase& commission) {
    CopyToSlot(commission);
    RemoveCommissionEvent(commission);
    ReleaseCommissions();
    const auto& data = commission.Data();
    // Records the achievement in the current map data, with the revived flag and the points it is
    // worth; the points themselves are paid in CompleteEvent.
    Progress::Slot(Save::UserData::Instance().Map())
        .AddAchievedCommission(data.ID(), data.IsRevived(), commission.ReputationPoints());
    // A commission that is Pending, or running for the first time, prevents the call. Once all
    // have been achieved, a later clear of a revived one can call the hook again.
    const bool all = std::all_of(m_commissions.begin(), m_commissions.end(), [](const auto& c) {
        const auto& d = c->Data();
        return d.IsClear() || d.IsCompleted() || d.IsRevived();
    });
    if (all && m_allCompleted) m_allCompleted();
}

void CommissionManager::HandleCompleted(CommissionBase& commission) {
    CopyToSlot(commission);
    // The completed commission has given up its place, and another takes it if one qualifies.
    StartNormalCommissions(&commission);
}

}  // namespace Zelt::App::Commission
