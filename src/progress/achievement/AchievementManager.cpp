/*
 * Tracks a fixed table of achievements against game events and reports progress and completion to
 * an achievement handler. SetupAchievements joins the definitions with the saved records, builds
 * one listener for each and files the unfinished ones under the events they want. An event changes
 * a listener's progress value, and the subscription made in SetupEvent turns that change into
 * OnUpdate or OnCompleted, which lead back into the manager. SetupEvent must run before
 * AddAchievementEvent, because it computes the event mask that decides which lists are joined.
 */
#include "progress/achievement/AchievementManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "master/records/Buff.h"
#include "save/store/UserData.h"

namespace Zelt::App::Achievement {
namespace {

// Must match the number of rows in Definitions: the loop there indexes the table up to this count,
// and the trophy table is generated from it.
constexpr int k_achievementCount = 35;
// The buff type that achievement 34 follows, compared with the type passed to OnUpdateBuff.
constexpr int k_protection = 13;

// Pads to three digits, so 7 gives "Achievements_007". DefinitionOf accepts only this width, and
// it makes text order in the maps below equal to numeric order.
std::string IdOf(int number) {
    char id[32];
    std::snprintf(id, sizeof id, "Achievements_%03d", number);
    return id;
}

// Never destroyed at exit: it lives as long as the program, and its tasks must not resume while the
// engine's own statics go away. ResetInstance ends it on purpose.
AchievementManager*& InstanceSlot() {
    static AchievementManager* instance = nullptr;
    return instance;
}

// Takes precedence over the process-wide instance while set. It is not owned, and ResetInstance
// does not touch it.
AchievementManager* g_bound = nullptr;

// +1 for each raise of one event.
class AchievementOfCount final : public AchievementBase {
public:
    AchievementOfCount(std::shared_ptr<AchievementData> data, Event event) : AchievementBase(std::move(data)), m_event(event) {}
    void OnAllAchievementCompleted() override { Add(); }
    void OnAllCommissionCompleted() override { Add(); }
    void OnDungeonClear() override { Add(); }
    void OnTreasureOpened() override { Add(); }
    void OnPayMoney() override { Add(); }
    void OnCostumeChanged() override { Add(); }
    void OnWinBattle() override { Add(); }
    void OnCardUpgrade() override { Add(); }
    void OnRest() override { Add(); }
    void OnChoose() override { Add(); }

private:
    // The overrides above all do the same thing; the single bit returned here is what ties an
    // object to its one event, since the manager files it under this mask.
    unsigned SetupEventImpl() override { return EventBit(m_event); }
    void Add() { SetProgressingValue(ProgressingValue() + 1); }
    Event m_event;
};

// +1 per event, back to 0 at a resetting event when asked.
class AchievementOfCountWithReset final : public AchievementBase {
public:
    AchievementOfCountWithReset(std::shared_ptr<AchievementData> data, Event counted, Event reset, bool isReset)
        : AchievementBase(std::move(data)), m_counted(counted), m_reset(reset), m_isReset(isReset) {}
    void OnUseNormalCard() override { Add(); }
    void OnEquipCharm() override { Add(); }
    void OnUseSpecialCard() override { Add(); }
    void OnTurnStart() override { SetProgressingValue(0); }
    void OnDungeonStart() override { SetProgressingValue(0); }
    void OnBattleStart() override { SetProgressingValue(0); }

private:
    // Without isReset the resetting event stays out of the mask and the count runs on. Achievement
    // 31 thus needs 3 special cards within one battle, while 32 gathers 50 over any number of
    // battles.
    unsigned SetupEventImpl() override { return EventBit(m_counted) | (m_isReset ? EventBit(m_reset) : 0u); }
    void Add() { SetProgressingValue(ProgressingValue() + 1); }
    Event m_counted;
    Event m_reset;
    bool m_isReset;
};

// Adds up the amounts reported by AddMoney. The PayMoney event is not in its mask.
class AchievementOfRaiseMoney final : public AchievementBase {
public:
    explicit AchievementOfRaiseMoney(std::shared_ptr<AchievementData> data) : AchievementBase(std::move(data)) {}
    void OnAddMoney(int value) override { SetProgressingValue(ProgressingValue() + value); }

private:
    unsigned SetupEventImpl() override { return EventBit(Event::AddMoney); }
};

// Progress is the damage of the latest attack, not a sum: with a goal of 50, attacks of 30 and 40
// leave it at 40, and one of 50 completes it.
class AchievementOfAttack final : public AchievementBase {
public:
    explicit AchievementOfAttack(std::shared_ptr<AchievementData> data) : AchievementBase(std::move(data)) {}
    void OnAttacked(int damage) override { SetProgressingValue(damage); }

private:
    unsigned SetupEventImpl() override { return EventBit(Event::Attack); }
};

// Takes over the reported value of one buff type as it stands, so progress can fall as well as
// rise. Updates of other types are ignored.
class AchievementOfUpdateBuff final : public AchievementBase {
public:
    AchievementOfUpdateBuff(std::shared_ptr<AchievementData> data, int targetBuffType)
        : AchievementBase(std::move(data)), m_targetBuffType(targetBuffType) {}
    void OnUpdateBuff(int type, int value) override {
        if (type == m_targetBuffType) SetProgressingValue(value);
    }

private:
    unsigned SetupEventImpl() override { return EventBit(Event::UpdateBuff); }
    int m_targetBuffType;
};

// Any defeated enemy, or only the target (in the target style when one is given).
class AchievementOfDefeatEnemy final : public AchievementBase {
public:
    AchievementOfDefeatEnemy(std::shared_ptr<AchievementData> data, std::string targetEnemyID = {},
                             std::string targetStyle = {})
        : AchievementBase(std::move(data)), m_targetEnemyID(std::move(targetEnemyID)), m_targetStyle(std::move(targetStyle)) {}
    void OnEnemyDefeated(const std::string& enemyID) override {
        // The style is read from the map data at the moment of the defeat; with no map data, a
        // defeat that asks for a style does not count.
        if (!m_targetStyle.empty()) {
            const auto& map = Save::UserData::Instance().Map().Data();
            if (!map || map->StyleID() != m_targetStyle) return;
        }
        // An empty target accepts any enemy. Achievement 8 needs both the Mirror boss and style
        // s0001, 19 needs the boss alone, and 20 counts every defeat.
        if (m_targetEnemyID.empty() || enemyID == m_targetEnemyID) SetProgressingValue(ProgressingValue() + 1);
    }
    // Lists the enemy before the style and leaves out what is not set, so an achievement for any
    // enemy returns an empty list.
    std::vector<std::string> TargetIDs() const override {
        std::vector<std::string> ids;
        for (const auto* id : {&m_targetEnemyID, &m_targetStyle})
            if (!id->empty()) ids.push_back(*id);
        return ids;
    }

private:
    unsigned SetupEventImpl() override { return EventBit(Event::DefeatEnemy); }
    std::string m_targetEnemyID;
    std::string m_targetStyle;
};

// Follows the number of owned costumes, counted again at each costume event (one unlocked, the worn
// one changed); the number at the set-up is not news.
class AchievementOfCollectCostume final : public AchievementBase {
public:
    explicit AchievementOfCollectCostume(std::shared_ptr<AchievementData> data) : AchievementBase(std::move(data)) {}
    void OnCostumeUnlocked() override { Recount(); }
    void OnCostumeChanged() override { Recount(); }

private:
    unsigned SetupEventImpl() override {
        // The starting number is noted during set-up, before the listener is filed with the
        // manager, so Recount has something to compare the first event with.
        m_seen = Count();
        return EventBit(Event::CostumeUnlocked) | EventBit(Event::CostumeChanged);
    }
    static int Count() {
        const auto& player = Save::UserData::Instance().Player().Data();
        // Missing player data counts as no costumes.
        return player ? static_cast<int>(player->CostumeIDList().size()) : 0;
    }
    void Recount() {
        const int now = Count();
        // Changing the worn costume raises an event without changing the number, and nothing is
        // written then. When the number goes from 1 to 2, progress is set to 2, which completes
        // the goal of 2 and puts the goal of 6 at 2/6.
        if (now == m_seen) return;
        m_seen = now;
        SetProgressingValue(now);
    }
    int m_seen = 0;
};

}  // namespace

// ---- handlers ----------------------------------------------------------------------------------

Engine::Task<> EmptyAchievementHandler::InitializeTask(int) { return Engine::Task<>::Completed(); }
// Stands in when no handler is set. This and the three methods below log that the call has no
// effect in this environment and return a finished task, so the manager can call them like those
// of a real handler.
Engine::Task<> EmptyAchievementHandler::AchievedTask(const std::string&) {
    ZELT_LOG_INFO("AchievedTaskが呼ばれましたが、この環境では動作しません");
    return Engine::Task<>::Completed();
}
Engine::Task<> EmptyAchievementHandler::SetAchievedProgressTask(const std::string&, int) {
    ZELT_LOG_INFO("SetAchievedProgressTaskが呼ばれましたが、この環境では動作しません");
    return Engine::Task<>::Completed();
}
Engine::Task<> EmptyAchievementHandler::ClearAchievementTask(const std::string&) {
    ZELT_LOG_INFO("ClearAchievementTaskが呼ばれましたが、この環境では動作しません");
    return Engine::Task<>::Completed();
}
Engine::Task<> EmptyAchievementHandler::ClearAllAchievementTask() {
    ZELT_LOG_INFO("ClearAllAchievementTaskが呼ばれましたが、この環境では動作しません");
    return Engine::Task<>::Completed();
}

// ---- AchievementBase ---------------------------------------------------------------------------

AchievementBase::~AchievementBase() {
    // The callback captures this object, while the data is shared with the save and can outlive
    // it, so the subscription has to end here.
    m_subscription.Dispose();
    // The hub is null when the listener never joined one or was already let go, as the manager's
    // destructor does.
    if (m_hub) m_hub->RemoveAchievementEvent(*this);
}

void AchievementBase::SetupEvent() {
    // If Subscribe delivers the current value at once, that call is swallowed, so progress loaded
    // from the save is not reported as a change.
    m_skipFirst = true;
    m_subscription = m_data->ProgressingValue().Subscribe([this](int value) {
        if (std::exchange(m_skipFirst, false)) return;
        OnProgressingValueUpdated(value);
    });
    // Cleared here as well, so that the first real change gets through even if Subscribe made no
    // immediate call.
    m_skipFirst = false;
    m_events = SetupEventImpl();
}

void AchievementBase::OnProgressingValueUpdated(int value) {
    if (m_closed) return;
    // Reaching the goal is enough: with a goal of 20, the value 19 is an update and 20 a
    // completion.
    if (value < m_data->RequestValue()) {
        if (OnUpdate) OnUpdate(*this);
        return;
    }
    // Closing comes before the callback, so a value change made while OnCompleted runs is no
    // longer reported and completion is announced once.
    Close();
    if (OnCompleted) OnCompleted(*this);
}

void AchievementBase::Close() {
    m_closed = true;
    m_subscription.Dispose();
    OnClosed();
}

// ---- AchievementManager ------------------------------------------------------------------------

AchievementManager::AchievementManager() : m_definitions(Definitions()) {}

// Built once, on first use. A row's position is its identity: inserting or moving a row renumbers
// those after it, and saved progress, which is matched by ID, would then attach to different
// achievements.
const std::vector<AchievementManager::Definition>& AchievementManager::Definitions() {
    static const std::vector<Definition> definitions = [] {
        auto count = [](Event e) { return [e](std::shared_ptr<AchievementData> d) { return std::make_unique<AchievementOfCount>(std::move(d), e); }; };
        auto reset = [](Event counted, Event r, bool on) {
            // Captures by value, because the returned factory outlives this helper's parameters.
            return [=](std::shared_ptr<AchievementData> d) {
                return std::make_unique<AchievementOfCountWithReset>(std::move(d), counted, r, on);
            };
        };
        auto defeat = [](std::string enemy, std::string style) {
            return [=](std::shared_ptr<AchievementData> d) { return std::make_unique<AchievementOfDefeatEnemy>(std::move(d), enemy, style); };
        };
        auto costume = [](std::shared_ptr<AchievementData> d) { return std::make_unique<AchievementOfCollectCostume>(std::move(d)); };
        // Each row gives the goal, whether progress is shown, and the factory that builds the
        // listener around its data. The IDs are filled in below.
        std::vector<Definition> table{
            {1, false, count(Event::AllAchievementCompleted)},
            {1, false, count(Event::AllCommissionCompleted)},
            {20, false, reset(Event::UseNormalCard, Event::TurnStart, true)},
            {10, true, count(Event::DungeonClear)},
            {10000, true, [](std::shared_ptr<AchievementData> d) { return std::make_unique<AchievementOfRaiseMoney>(std::move(d)); }},
            {2, true, costume},
            {6, true, costume},
            {1, false, defeat("Enemy_Boss_Mirror", "s0001")},
            {1, false, defeat("Enemy_Boss_Mirror", "s0002")},
            {1, false, defeat("Enemy_Boss_Tovik", "")},
            {1, false, defeat("Enemy_Boss_Garnis", "")},
            {1, false, defeat("Enemy_Boss_Veyla", "")},
            {1, false, defeat("Enemy_Boss_Quessa", "")},
            {1, false, defeat("Enemy_Boss_Ulbe", "")},
            {1, false, defeat("Enemy_Boss_Pernel", "")},
            {1, false, defeat("Enemy_Boss_Sefta", "")},
            {1, false, defeat("Enemy_Boss_Elsade", "")},
            {1, false, defeat("Enemy_Boss_Tirwen", "")},
            {1, false, defeat("Enemy_Boss_Mirror", "")},
            {50, true, defeat("", "")},
            {150, true, defeat("", "")},
            {50, true, count(Event::TreasureOpened)},
            {1, false, count(Event::PayMoney)},
            {1, false, count(Event::CostumeChanged)},
            {1, false, count(Event::WinBattle)},
            {1, false, count(Event::CardUpgrade)},
            {1, false, count(Event::Rest)},
            {1, false, count(Event::Choose)},
            {100, true, reset(Event::EquipCharm, Event::DungeonStart, false)},
            {20, false, reset(Event::EquipCharm, Event::DungeonStart, true)},
            {3, false, reset(Event::UseSpecialCard, Event::BattleStart, true)},
            {50, true, reset(Event::UseSpecialCard, Event::BattleStart, false)},
            {50, false, [](std::shared_ptr<AchievementData> d) { return std::make_unique<AchievementOfAttack>(std::move(d)); }},
            {100, false, [](std::shared_ptr<AchievementData> d) { return std::make_unique<AchievementOfUpdateBuff>(std::move(d), k_protection); }},
            {1000, true, reset(Event::UseNormalCard, Event::TurnStart, false)},
        };
        // Row 0 becomes "Achievements_001", the offset of one that DefinitionOf undoes.
        for (int i = 0; i < k_achievementCount; ++i) table[static_cast<std::size_t>(i)].id = IdOf(i + 1);
        return table;
    }();
    return definitions;
}

const AchievementManager::Definition* AchievementManager::DefinitionOf(std::string_view id) const {
    // "Achievements_" and three digits: the number names the definition, without a search by text.
    constexpr std::string_view prefix = "Achievements_";
    // The exact length guarantees three characters for the loop, so the number stays within 0 to
    // 999.
    if (id.size() != prefix.size() + 3 || !id.starts_with(prefix)) return nullptr;
    int number = 0;
    for (char c : id.substr(prefix.size())) {
        if (c < '0' || c > '9') return nullptr;
        number = number * 10 + (c - '0');
    }
    // "Achievements_035" reads as 35 and returns row 34; 000 and 036 fall outside the table and
    // return null.
    if (number < 1 || number > static_cast<int>(m_definitions.size())) return nullptr;
    return &m_definitions[static_cast<std::size_t>(number - 1)];
}

AchievementManager::~AchievementManager() {
    // Every listener is let go at once (those it does not own outlive it), so the ones it owns do not
    // each search the lists for themselves as they go.
    for (auto& list : m_listeners) {
        // A list can hold null slots, left by a removal during a raise.
        for (AchievementBase* listener : list)
            if (listener) listener->m_hub = nullptr;
        list.clear();
    }
    // A listener with an empty event mask is in no list but still points here. Without this step
    // its destructor would call back into a manager that is being destroyed.
    for (auto& achievement : m_achievements)
        if (achievement->m_hub == this) achievement->m_hub = nullptr;
    m_achievements.clear();
}

// A bound manager is returned first, and no process-wide one is created on its account. Otherwise
// the first call creates the instance.
AchievementManager& AchievementManager::Instance() {
    if (g_bound) return *g_bound;
    auto& slot = InstanceSlot();
    if (!slot) slot = new AchievementManager();
    return *slot;
}

// Does nothing if no instance was created. References obtained earlier dangle afterwards, and the
// next Instance call with nothing bound builds a new manager.
void AchievementManager::ResetInstance() { delete std::exchange(InstanceSlot(), nullptr); }

// Returns the previous binding so that the caller can restore it later; null goes back to the
// process-wide instance. Ownership stays with the caller.
AchievementManager* AchievementManager::Bind(AchievementManager* bound) { return std::exchange(g_bound, bound); }

Engine::Task<> AchievementManager::InitializeTask() {
    // Passes 35, the number of achievement IDs. If no handler is set by now, the empty one is
    // installed and used.
    Engine::Task<> init = CachedAchievementHandler().InitializeTask(TrophyCount());
    co_await std::move(init);
}

// Makes a detached record with the definition's goal; it is not added to the save. An unknown ID
// throws.
std::shared_ptr<AchievementData> AchievementManager::CreateAchievementData(const std::string& id) const {
    const Definition* definition = DefinitionOf(id);
    if (!definition) throw Engine::KeyNotFoundError("The given key '" + id + "' was not present in the dictionary.");
    return std::make_shared<AchievementData>(id, definition->requestValue, definition->isShowProgressing);
}

// Null data throws the same error as an unknown ID, with an empty key in the message.
std::unique_ptr<AchievementBase> AchievementManager::CreateAchievement(std::shared_ptr<AchievementData> data) const {
    const Definition* definition = data ? DefinitionOf(data->ID()) : nullptr;
    if (!definition)
        throw Engine::KeyNotFoundError("The given key '" + (data ? data->ID() : std::string()) + "' was not present in the dictionary.");
    return definition->create(std::move(data));
}

void AchievementManager::SetAchievements(std::vector<std::unique_ptr<AchievementBase>> achievements) {
    // The listener lists hold raw pointers, so the old achievements are taken out before the
    // assignment below destroys them.
    for (auto& old : m_achievements) RemoveAchievementEvent(*old);
    m_achievements = std::move(achievements);
}

// Returns null for an unknown ID. The pointer is borrowed and lasts until the achievements are
// next replaced.
AchievementBase* AchievementManager::Find(const std::string& id) const {
    for (const auto& achievement : m_achievements)
        if (achievement->Data().ID() == id) return achievement.get();
    return nullptr;
}

void AchievementManager::AddAchievementEvent(AchievementBase& a) {
    a.OnUpdate = [this](IAchievement& achievement) { HandleUpdate(achievement); };
    a.OnCompleted = [this](IAchievement& achievement) { HandleCompleted(static_cast<AchievementBase&>(achievement)); };
    // One hub at a time: joining another takes it off the first.
    if (a.m_hub && a.m_hub != this) a.m_hub->RemoveAchievementEvent(a);
    a.m_hub = this;
    const unsigned events = a.Events();
    // Remembers which lists were joined, so that removal visits only those, whatever the
    // listener's mask says by then.
    a.m_listening |= events;
    for (std::size_t e = 0; e < m_listeners.size(); ++e)
        if ((events & EventBit(static_cast<Event>(e))) != 0) m_listeners[e].push_back(&a);
}

void AchievementManager::RemoveAchievementEvent(AchievementBase& achievement) {
    achievement.OnUpdate = nullptr;
    achievement.OnCompleted = nullptr;
    if (achievement.m_hub != this) return;
    achievement.m_hub = nullptr;
    const unsigned listening = std::exchange(achievement.m_listening, 0u);
    for (std::size_t e = 0; e < m_listeners.size(); ++e) {
        if ((listening & EventBit(static_cast<Event>(e))) == 0) continue;
        auto& list = m_listeners[e];
        // Erasing would shift the entries under a raise that is walking the list, so the slot is
        // blanked instead: removing B from A, B, C leaves A, null, C. m_blanked records that
        // DropBlanks has work to do.
        if (m_raising > 0) {
            std::replace(list.begin(), list.end(), &achievement, static_cast<AchievementBase*>(nullptr));
            m_blanked = true;
        } else {
            std::erase(list, &achievement);
        }
    }
}

// Shifts the entries of the lists, so it must wait until no raise is walking them.
void AchievementManager::DropBlanks() {
    m_blanked = false;
    for (auto& list : m_listeners) std::erase(list, nullptr);
}

void AchievementManager::SetupAchievements(Save::Parameter::AchievementParameter& saved) {
    std::vector<std::unique_ptr<AchievementBase>> list;
    const std::size_t count = m_definitions.size();  // every ID, in GetAchievementIds' order
    list.reserve(count);
    // The saved entries of each ID, found in one pass (every run session sets the hub up): the first
    // takes the definition's values, the last is the live record (a damaged save may list an ID twice).
    std::vector<AchievementData*> first(count, nullptr);
    std::vector<std::shared_ptr<AchievementData>> last(count);
    for (const auto& entry : saved.GetAchievementDatas()) {
        if (!entry) continue;
        const Definition* known = DefinitionOf(entry->ID());
        // Entries whose ID is not in the table get no listener but stay in the save.
        if (!known) continue;
        // The definition lies inside m_definitions, so the pointer difference is its row number.
        const auto index = static_cast<std::size_t>(known - m_definitions.data());
        if (!first[index]) first[index] = entry.get();
        last[index] = entry;
    }
    for (std::size_t index = 0; index < count; ++index) {
        const Definition& definition = m_definitions[index];
        auto data = std::make_shared<AchievementData>(definition.id, definition.requestValue, definition.isShowProgressing);
        if (AchievementData* old = first[index]) {
            // The definition decides the goal; only the progress comes from the save.
            data->ProgressingValue().SetValue(old->ProgressingValue().Value());
            old->SetData(*data);
            // When the save lists an ID once, first and last are the same record, so the object
            // refreshed above is the one the achievement goes on using.
            data = last[index];
        } else {
            // An ID the save does not hold yet gets a new record, shared between the save and the
            // achievement.
            saved.AddAchievementData(data);
        }
        // The saved list holds the live record from here on, so each change is in the next write.
        list.push_back(definition.create(std::move(data)));
    }
    SetAchievements(std::move(list));
    for (auto& achievement : m_achievements) {
        // A completed achievement gets no subscription and joins no list, so a later event cannot
        // report it a second time.
        if (achievement->Data().IsCompleted()) {
            achievement->m_closed = true;
            continue;
        }
        achievement->SetupEvent();
        AddAchievementEvent(*achievement);
    }
    // A save whose last other achievement completed before the all-achievements one existed.
    RaiseAllCompletedWhenDone();
}

void AchievementManager::HandleUpdate(IAchievement& achievement) {
    auto& data = achievement.Data();
    ZELT_LOG_INFO("実績:" + data.ID() + "(" + std::to_string(data.ProgressingValue().Value()) + "/" +
                  std::to_string(data.RequestValue()) + ")を更新いたしました。");
    // The handler hears of intermediate progress only for achievements that show it; the others
    // reach it on completion alone.
    if (data.IsShowProgressing()) SetAchievedProgress(data.ID(), data.CurrentProgressingValue());
    // The argument tells the callback whether an achievement was completed: false here, true in
    // HandleCompleted.
    if (m_onProgressSaved) m_onProgressSaved(false);
}

void AchievementManager::HandleCompleted(AchievementBase& achievement) {
    auto& data = achievement.Data();
    ZELT_LOG_INFO("実績:" + data.ID() + "を完了いたしました。");
    // An achievement that shows progress is reported through its final count and not through
    // Achieved, so a handler has to treat the full count as completion.
    if (data.IsShowProgressing()) {
        SetAchievedProgress(data.ID(), data.CurrentProgressingValue());
    } else {
        Achieved(data.ID());
    }
    // Removal comes before the final check. Completing the all-achievements entry runs this method
    // again inside that raise, and with its slot already gone the next raise finds no listener and
    // the recursion ends.
    RemoveAchievementEvent(achievement);
    if (m_onProgressSaved) m_onProgressSaved(true);
    RaiseAllCompletedWhenDone();
}

void AchievementManager::RaiseAllCompletedWhenDone() {
    // all_of is true for an empty range, so without this check the event would be raised before
    // anything is set up.
    if (m_achievements.empty()) return;
    const bool all = std::all_of(m_achievements.begin(), m_achievements.end(), [](const auto& a) {
        // The all-achievements entry is left out of its own condition, since it can only complete
        // through the event raised below.
        return a->Data().ID() == k_getAllAchievement || a->Data().IsCompleted();
    });
    if (all) OnAllAchievementCompleted();
}

// Installs the empty handler on first need, so callers always get a usable reference.
IAchievementHandler& AchievementManager::CachedAchievementHandler() {
    if (!m_achievementHandler) {
        m_achievementHandler = std::make_unique<EmptyAchievementHandler>();
        Engine::Log::Info("IAchievementHandler: <color=cyan>EmptyAchievementHandler</color>");
    }
    return *m_achievementHandler;
}

// Forget drops the task, so this and the three calls below return without waiting and do not learn
// the outcome.
void AchievementManager::Achieved(const std::string& key) { CachedAchievementHandler().AchievedTask(key).Forget(); }
void AchievementManager::SetAchievedProgress(const std::string& key, int count) {
    CachedAchievementHandler().SetAchievedProgressTask(key, count).Forget();
}
void AchievementManager::ClearAchievement(const std::string& key) { CachedAchievementHandler().ClearAchievementTask(key).Forget(); }
void AchievementManager::ClearAllAchievement() { CachedAchievementHandler().ClearAllAchievementTask().Forget(); }

const std::map<std::string, int>& AchievementManager::AchievementToTrophyTable() {
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> t;
        // Trophy numbers start at 0: "Achievements_001" maps to 0 and "Achievements_035" to 34.
        for (int i = 1; i <= k_achievementCount; ++i) t.emplace(IdOf(i), i - 1);
        return t;
    }();
    return table;
}

const std::map<std::string, std::string>& AchievementManager::AchievementToStatTable() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        // These are exactly the definitions that show progress, so a change to that flag in the
        // table has to be repeated here. Number 4 maps to "tirwen_004".
        for (int n : {4, 5, 6, 7, 20, 21, 22, 29, 32, 35}) {
            const std::string id = IdOf(n);
            t.emplace(id, "tirwen_" + id.substr(id.size() - 3));
        }
        return t;
    }();
    return table;
}

int AchievementManager::TrophyCount() { return static_cast<int>(AchievementToTrophyTable().size()); }

bool AchievementManager::TryAchievementToTrophy(const std::string&, int& trophy) {
    trophy = -1;
    return false;
}

bool AchievementManager::TryAchievementToStat(const std::string&, std::string& statName) {
    statName.clear();
    return false;
}

// The map sorts by ID and the numbers are padded, so entry i of the result is row i of
// Definitions.
std::vector<std::string> AchievementManager::GetAchievementIds() {
    std::vector<std::string> ids;
    for (const auto& [id, trophy] : AchievementToTrophyTable()) ids.push_back(id);
    return ids;
}

std::size_t AchievementManager::ListenerCount(Event event) const {
    const auto index = static_cast<std::size_t>(event);
    // A value outside the event range throws instead of counting as no listeners.
    if (index >= m_listeners.size()) throw Engine::ArgumentOutOfRangeError("event: " + std::to_string(static_cast<int>(event)));
    const auto& list = m_listeners[index];
    // Slots blanked during a raise are not counted, so a listener removed in the middle of one
    // disappears from the number at once.
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const AchievementBase* a) { return a != nullptr; }));
}

}  // namespace Zelt::App::Achievement
