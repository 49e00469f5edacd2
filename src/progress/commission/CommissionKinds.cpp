// The commission kinds: what each counts, by its master RequestElement1, with RequestElement2 as its
// parameter and RequestValue as its goal.

#include <cmath>

#include "engine/runtime/Errors.h"
#include "master/records/Buff.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/Enemy.h"
#include "master/records/Mission.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "progress/commission/CommissionManager.h"
#include "progress/commission/ProgressSlots.h"
#include "save/store/UserData.h"

namespace Zelt::App::Commission {
namespace {

using Kind = CommissionRecord::RequestElement1Type;
using Condition = CommissionBase::AchievementConditionType;
// GE serves the kinds whose figure has to grow up to RequestValue; LE serves those where a smaller
// figure is the better one, such as a clear time.
constexpr Condition GE = Condition::GreaterThanOrEqual;
constexpr Condition LE = Condition::LessThanOrEqual;

// Gives the text that RequestElement2 uses for a kind of space. The names are picked by the enum's
// numeric value, so their order must follow NodeType: a value inserted in the middle there,
// without a name here, would shift every later match. A value beyond the last name gives an empty
// view instead of reading past the array.
std::string_view NodeTypeName(NodeType type) {
    static constexpr std::string_view k_names[] = {"Default", "Start",    "Battle", "EliteBattle", "BossBattle", "Event",
                                                   "Treasure", "Shop",    "Rest",   "Clear",       "Failed"};
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(k_names) ? k_names[index] : std::string_view();
}

// Null means either that the card table is absent or that no row has this ID, so callers have a
// single case to test. The returned pointer shares ownership and keeps the row alive while the
// caller reads it.
std::shared_ptr<const Mst::Class::Card> FindCard(std::string_view id) {
    auto table = Mst::MstMemoryManager::Card();
    return table ? table->FindByID(Mst::MstString::Borrow(id)) : nullptr;
}

// The run's clock as held in the saved map, or 0 without one. The timed kind takes both its
// starting mark and its end reading from here, so the two can be subtracted.
float ElapsedTime() {
    const auto& map = Save::UserData::Instance().Map().Data();
    return map ? map->ElapsedTime() : 0.0f;
}

// Always throws, which lets ParseRarity and the constructors below go on without a failure path.
// The message names the commission and the reason, so a bad master row can be found from the log
// text alone.
[[noreturn]] void FailRow(const CommissionRecord& master, const std::string& why) {
    throw Engine::FormatError("依頼:" + master.ID().Str() + "の作成に失敗しました→[" + why + "]");
}

// Reads RequestElement2 as a number. It is called while a commission is being constructed, so a
// row with unusable text fails at creation and never gets to compare cards or charms with a rarity
// of 0.
int ParseRarity(const CommissionRecord& master) {
    int rarity = 0;
    if (!ParseDecimal(master.RequestElement2().View(), rarity))
        FailRow(master, "RequestElement2 \"" + master.RequestElement2().Str() + "\" is no whole number");
    return rarity;
}

// The constructor for kinds that only hand a fixed condition and notice mask to the base. Kinds
// that must read their row first write their own. Every handler a kind overrides has its bit in
// the mask it passes; keep the two in step when adding a handler.
#define ZELT_COMMISSION_CTOR(Name, Condition, Notices)                                                         \
    Name(CommissionRecordPtr master, std::shared_ptr<CommissionData> data)                                     \
        : CommissionBase(std::move(master), std::move(data), Condition, Notices) {}

// Start and end bits go together in these masks, even for kinds that override only the end
// handler.
constexpr unsigned k_dungeon = NoticeBit(Notice::DungeonStart) | NoticeBit(Notice::DungeonEnd);
constexpr unsigned k_battle = NoticeBit(Notice::BattleStart) | NoticeBit(Notice::BattleEnd);

// Counts defeats of enemies of one category. The notice carries only an ID, so the enemy's row is
// looked up and the enumerator name of its category is compared as text; RequestElement2 must
// spell that name exactly. An enemy without a row adds nothing.
class CommissionOfDefeatEnemyType final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfDefeatEnemyType, GE, NoticeBit(Notice::EnemyDefeated))
    void OnEnemyDefeated(const std::string& id) override {
        if (!CanUpdateCommission()) return;
        auto table = Mst::MstMemoryManager::Enemy();
        const auto& enemy = table ? table->FindByID(Mst::MstString::Borrow(id)) : nullptr;
        if (enemy && Engine::EnumName(enemy->Category()) == Master().RequestElement2().View()) AddProgress(1);
    }
};

// Compares the reported ID directly with RequestElement2, so this kind needs no master table and
// works for a single enemy only.
class CommissionOfDefeatEnemyID final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfDefeatEnemyID, GE, NoticeBit(Notice::EnemyDefeated))
    void OnEnemyDefeated(const std::string& id) override {
        if (CanUpdateCommission() && id == Master().RequestElement2().View()) AddProgress(1);
    }
};

// Counts the cards in the finishing deck that belong to one character. Each entry of the list
// counts, so two copies of a card make 2. The figure is set and not added, because the goal is a
// number of cards within one run, not a total over several.
class CommissionOfClearWithSpecifiedNumberOfTargetCards final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfClearWithSpecifiedNumberOfTargetCards, GE, k_dungeon)
    void OnDungeonEnd(const DungeonResult& r) override {
        if (!CanUpdateCommission()) return;
        int count = 0;
        for (const auto& id : r.CardIDList)
            if (auto card = FindCard(id); card && card->Character().View() == Master().RequestElement2().View()) ++count;
        SetProgress(count);
    }
};

// Adds 1 for each run finished with the given style, so RequestValue is a number of runs here, not
// a number of cards.
class CommissionOfClearWithSpecifiedStyle final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfClearWithSpecifiedStyle, GE, k_dungeon)
    void OnDungeonEnd(const DungeonResult& r) override {
        if (CanUpdateCommission() && r.StyleID == Master().RequestElement2().View()) AddProgress(1);
    }
};

// Compares the deck size at the end of a run with RequestValue. The direction comes from the row,
// which is why the base is first built with Invalid and the constructor then sets the real
// condition.
class CommissionOfClearWithSpecifiedNumberOfCards final : public CommissionBase {
public:
    CommissionOfClearWithSpecifiedNumberOfCards(CommissionRecordPtr master, std::shared_ptr<CommissionData> data)
        : CommissionBase(std::move(master), std::move(data), Condition::Invalid, k_dungeon) {
        // Read through Master() because the master parameter has already been moved into the base
        // and is empty by now.
        const auto name = Master().RequestElement2().View();
        // The text "Invalid" is accepted and leaves the condition unset; OnDungeonEnd then matches
        // neither direction and writes no progress. Any other unknown text throws.
        if (name == "GreaterThanOrEqual") SetConditionType(GE);
        else if (name == "LessThanOrEqual") SetConditionType(LE);
        else if (name != "Invalid") FailRow(Master(), "RequestElement2 \"" + std::string(name) + "\" is no condition");
    }
    void OnDungeonEnd(const DungeonResult& r) override {
        if (!CanUpdateCommission()) return;
        const int n = static_cast<int>(r.CardIDList.size());
        const int goal = Master().RequestValue();
        // Progress is written only when the deck meets the goal. With a goal of 10, a deck of 12
        // sets 12 under GE and leaves the progress untouched under LE.
        if ((ConditionType() == GE && n >= goal) || (ConditionType() == LE && n <= goal)) SetProgress(n);
    }
};

// Adds 1 for a run whose deck holds no card above the target rarity. Lower rarities are allowed:
// with a target of 2, cards of rarity 1, 2 and 2 pass, while a single card of rarity 3 rejects the
// run.
class CommissionOfClearWithSpecifiedRarityOnly final : public CommissionBase {
public:
    // The base is initialised before m_targetRarity, so Master() is already usable when the rarity
    // is parsed.
    CommissionOfClearWithSpecifiedRarityOnly(CommissionRecordPtr master, std::shared_ptr<CommissionData> data)
        : CommissionBase(std::move(master), std::move(data), GE, k_dungeon), m_targetRarity(ParseRarity(Master())) {}
    void OnDungeonEnd(const DungeonResult& r) override {
        if (!CanUpdateCommission()) return;
        for (const auto& id : r.CardIDList) {
            auto card = FindCard(id);
            // A card without a master row rejects the run too, since its rarity can't be checked.
            if (!card || card->Rarity() > m_targetRarity) return;
        }
        AddProgress(1);
    }

private:
    int m_targetRarity;
};

// Works in two modes, chosen by RequestElement2. With an area name it times that area from its
// start to its end; with an empty one it times the whole run. Each handler returns early when the
// row is in the other mode, so only one of them writes progress.
class CommissionOfClearSpecifiedAreaWithInSpecifiedTime final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfClearSpecifiedAreaWithInSpecifiedTime, LE,
                         k_dungeon | NoticeBit(Notice::AreaStart) | NoticeBit(Notice::AreaEnd))
    void OnAreaStart(const std::string& missionID) override {
        if (!CanUpdateCommission() || Master().RequestElement2().View().empty()) return;
        auto table = Mst::MstMemoryManager::Mission();
        const auto& mission = table ? table->FindByMissionID(Mst::MstString::Borrow(missionID)) : nullptr;
        const bool timed = mission && mission->AreaNameID().View() == Master().RequestElement2().View();
        // Written for every area, not just the matching one, so that entering another area cancels
        // the mark left by an earlier one. OnAreaEnd relies on this, as it is not told which area
        // ended.
        Data().SetIsSpareFlag(timed);
        if (timed) Data().SetSpareValue(ElapsedTime());
    }
    void OnAreaEnd() override {
        if (!CanUpdateCommission() || Master().RequestElement2().View().empty() || !Data().IsSpareFlag()) return;
        const float x = ElapsedTime() - Data().SpareValue();
        // The limit is checked on the exact time, and only the stored figure is rounded down.
        // Starting at 100.5 and ending at 160.2 gives 59.7: a goal of 60 passes and stores 59, but
        // a goal of 59 fails although the rounded figure would fit.
        if (x <= static_cast<float>(Master().RequestValue())) SetProgress(static_cast<int>(std::floor(x)));
    }
    void OnDungeonEnd(const DungeonResult&) override {
        if (!CanUpdateCommission() || !Master().RequestElement2().View().empty()) return;
        const float elapsed = ElapsedTime();
        if (elapsed <= static_cast<float>(Master().RequestValue())) SetProgress(static_cast<int>(std::floor(elapsed)));
    }
};

// Needs exactly one charm at the end of the run; none or two add nothing.
class CommissionOfClearWithOneCharm final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfClearWithOneCharm, GE, k_dungeon)
    void OnDungeonEnd(const DungeonResult& r) override {
        if (CanUpdateCommission() && r.CharmIDList.size() == 1) AddProgress(1);
    }
};

// Tracks one run with the spare flag: the start sets it, a rest clears it, and the end adds 1 only
// if it is still set. The flag lives in the commission's data and not in a member, so it stays
// with that data and not with this object.
class CommissionOfClearWithOutRest final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfClearWithOutRest, GE, k_dungeon | NoticeBit(Notice::Rest))
    void OnDungeonStart() override {
        if (CanUpdateCommission()) Data().SetIsSpareFlag(true);
    }
    void OnRest() override {
        if (CanUpdateCommission()) Data().SetIsSpareFlag(false);
    }
    void OnDungeonEnd(const DungeonResult&) override {
        if (CanUpdateCommission() && Data().IsSpareFlag()) AddProgress(1);
    }
};

// Counts normal cards within a single turn. The turn start puts the count back to 0, so cards
// don't carry over: with a goal of 4, three cards in one turn and two in the next reach 3, then 0,
// then 2.
class CommissionOfUseSpecifiedNumberOfCardsInOneTurn final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfUseSpecifiedNumberOfCardsInOneTurn, GE,
                         NoticeBit(Notice::UseNormalCard) | NoticeBit(Notice::TurnStart) | NoticeBit(Notice::TurnEnd))
    void OnTurnStart() override {
        if (CanUpdateCommission()) SetProgress(0);
    }
    void OnUseNormalCard(std::string_view) override {
        if (CanUpdateCommission()) AddProgress(1);
    }
};

// The target is a character, not a card ID, so each use of any normal card of that character adds
// 1. A card without a row adds nothing.
class CommissionOfUseTargetCard final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfUseTargetCard, GE, NoticeBit(Notice::UseNormalCard))
    void OnUseNormalCard(std::string_view id) override {
        if (!CanUpdateCommission()) return;
        if (auto card = FindCard(id); card && card->Character().View() == Master().RequestElement2().View()) AddProgress(1);
    }
};

// Matches the space's name from NodeTypeName, such as "Shop" or "Rest", against RequestElement2,
// so the row must use exactly those spellings.
class CommissionOfEnterSpace final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfEnterSpace, GE, NoticeBit(Notice::EnterSpace))
    void OnEnterSpace(NodeType type) override {
        if (CanUpdateCommission() && NodeTypeName(type) == Master().RequestElement2().View()) AddProgress(1);
    }
};

// Adds the amount paid and not the number of payments: paying 120 and then 80 gives 200 toward the
// goal.
class CommissionOfSpendSpecifiedAmountInShop final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfSpendSpecifiedAmountInShop, GE, NoticeBit(Notice::PayMoney))
    void OnPayMoney(int money) override {
        if (CanUpdateCommission()) AddProgress(money);
    }
};

class CommissionOfPerformSpecifiedNumberOfUpgrade final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfPerformSpecifiedNumberOfUpgrade, GE, NoticeBit(Notice::CardUpgrade))
    void OnCardUpgrade() override {
        if (CanUpdateCommission()) AddProgress(1);
    }
};

// Counts uses of one character's special cards. These have their own master table, so FindCard,
// which searches the normal cards, can't be used here.
class CommissionOfSummonSpecifiedNumberOfTime final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfSummonSpecifiedNumberOfTime, GE, NoticeBit(Notice::UseSpecialCard))
    void OnUseSpecialCard(const std::string& id) override {
        if (!CanUpdateCommission()) return;
        auto table = Mst::MstMemoryManager::SpecialCard();
        const auto& card = table ? table->FindByID(Mst::MstString::Borrow(id)) : nullptr;
        if (card && card->Character().View() == Master().RequestElement2().View()) AddProgress(1);
    }
};

// Counts the equipped charms that have at least the target rarity. This is a lower bound, the
// opposite of the deck kind above, where the rarity is an upper one.
class CommissionOfEquipSpecifiedRarity final : public CommissionBase {
public:
    CommissionOfEquipSpecifiedRarity(CommissionRecordPtr master, std::shared_ptr<CommissionData> data)
        : CommissionBase(std::move(master), std::move(data), GE, NoticeBit(Notice::UpdateCharmEquipment)),
          m_targetRarity(ParseRarity(Master())) {}
    void OnUpdateCharmEquipment() override {
        if (!CanUpdateCommission()) return;
        const auto& map = Save::UserData::Instance().Map().Data();
        auto table = Mst::MstMemoryManager::Charm();
        int count = 0;
        // Recounted from nothing at each equipment change, so a charm that was taken off drops
        // out. With a target of 3, charms of rarity 2, 3 and 4 give 2. Without a map or charm
        // table the progress is set to 0.
        if (map && table) {
            for (const auto& charm : map->EquippedCharms()) {
                // A slot may hold no charm, so the pointer is tested before its ID is read.
                const auto& row = charm ? table->FindByID(Mst::MstString::Borrow(charm->CharmID())) : nullptr;
                if (row && row->Rarity() >= m_targetRarity) ++count;
            }
        }
        SetProgress(count);
    }

private:
    int m_targetRarity;
};

// Follows one buff's value. The notice already brings the total, so it is set as it is; adding it
// would count earlier stacks again. The numeric type is turned into its enumerator name to compare
// it with the row's text.
class CommissionOfParameterAboveSpecifiedValue final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfParameterAboveSpecifiedValue, GE, NoticeBit(Notice::UpdateBuff))
    void OnUpdateBuff(int type, int total) override {
        if (!CanUpdateCommission()) return;
        if (Engine::EnumName(static_cast<Mst::Class::Buff::BuffType>(type)) == Master().RequestElement2().View())
            SetProgress(total);
    }
};

// Adds 1 for each battle that ends with 9 HP or less; 10 is too many. That limit is fixed here, so
// RequestValue is the number of such battles.
class CommissionOfWinBattlesWithSingleDigitHP final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfWinBattlesWithSingleDigitHP, GE, k_battle)
    void OnBattleEnd(const BattleResult& r) override {
        if (CanUpdateCommission() && r.HP <= 9) AddProgress(1);
    }
};

class CommissionOfDefeatBossBySpecifiedTurn final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfDefeatBossBySpecifiedTurn, GE, k_battle)
    void OnBattleEnd(const BattleResult& r) override {
        if (CanUpdateCommission() && r.IsLastBattle && r.Turn == Master().RequestValue()) SetProgress(r.Turn);
    }
};

// Adds 1 for each battle in which no normal card of the given category was used. The battle start
// arms the flag, a matching card disarms it, and the battle end reads it.
class CommissionOfWinNotUsingTargetCard final : public CommissionBase {
public:
    ZELT_COMMISSION_CTOR(CommissionOfWinNotUsingTargetCard, GE, k_battle | NoticeBit(Notice::UseNormalCard))
    void OnBattleStart() override {
        if (CanUpdateCommission()) m_isSuccess = true;
    }
    void OnUseNormalCard(std::string_view id) override {
        // Once a forbidden card has been played, the check stops for the rest of the battle.
        // Without this, a later harmless card would set the flag to true again.
        if (!CanUpdateCommission() || !m_isSuccess) return;
        auto card = FindCard(id);
        // A card without a row can't be shown to be of the category, so it leaves the flag set.
        m_isSuccess = !card || Engine::EnumName(card->Category()) != Master().RequestElement2().View();
    }
    void OnBattleEnd(const BattleResult&) override {
        if (CanUpdateCommission() && m_isSuccess) AddProgress(1);
    }

private:
    // Starts false and is kept only in this object, so a commission created in the middle of a
    // battle counts nothing until the next battle start.
    bool m_isSuccess = false;
};

#undef ZELT_COMMISSION_CTOR

// Gives every kind the same creation call and returns it as the base type, so the cases below
// differ only in the class they name.
template <class T>
std::unique_ptr<CommissionBase> Make(CommissionRecordPtr master, std::shared_ptr<CommissionData> data) {
    return std::make_unique<T>(std::move(master), std::move(data));
}

}  // namespace

// Picks the class for a row's RequestElement1. The row must not be null, as it is read at once.
// Both pointers are copied into the new commission, which thus shares the row and the data with
// the caller. A new kind needs a case here, or its rows end in the throw below; errors thrown by a
// kind's constructor also reach the caller.
std::unique_ptr<CommissionBase> CommissionManager::CreateCommission(CommissionRecordPtr master,
                                                                    std::shared_ptr<CommissionData> data) {
    switch (master->RequestElement1()) {
        case Kind::DefeatEnemyType: return Make<CommissionOfDefeatEnemyType>(master, data);
        case Kind::DefeatEnemyID: return Make<CommissionOfDefeatEnemyID>(master, data);
        case Kind::ClearWithSpecifiedNumberOfTargetCards: return Make<CommissionOfClearWithSpecifiedNumberOfTargetCards>(master, data);
        case Kind::ClearWithSpecifiedStyle: return Make<CommissionOfClearWithSpecifiedStyle>(master, data);
        case Kind::ClearWithSpecifiedNumberOfCards: return Make<CommissionOfClearWithSpecifiedNumberOfCards>(master, data);
        case Kind::ClearWithSpecifiedRarityOnly: return Make<CommissionOfClearWithSpecifiedRarityOnly>(master, data);
        case Kind::ClearSpecifiedAreaWithInSpecifiedTime: return Make<CommissionOfClearSpecifiedAreaWithInSpecifiedTime>(master, data);
        case Kind::ClearWithOneCharm: return Make<CommissionOfClearWithOneCharm>(master, data);
        case Kind::ClearWithOutRest: return Make<CommissionOfClearWithOutRest>(master, data);
        case Kind::UseSpecifiedNumberOfCardsInOneTurn: return Make<CommissionOfUseSpecifiedNumberOfCardsInOneTurn>(master, data);
        case Kind::UseTargetCard: return Make<CommissionOfUseTargetCard>(master, data);
        case Kind::EnterSpace: return Make<CommissionOfEnterSpace>(master, data);
        case Kind::SpendSpecifiedAmountInShop: return Make<CommissionOfSpendSpecifiedAmountInShop>(master, data);
        case Kind::PerformSpecifiedNumberOfUpgrade: return Make<CommissionOfPerformSpecifiedNumberOfUpgrade>(master, data);
        case Kind::SummonSpecifiedNumberOfTime: return Make<CommissionOfSummonSpecifiedNumberOfTime>(master, data);
        case Kind::EquipSpecifiedRarity: return Make<CommissionOfEquipSpecifiedRarity>(master, data);
        case Kind::ParameterAboveSpecifiedValue: return Make<CommissionOfParameterAboveSpecifiedValue>(master, data);
        case Kind::WinBattlesWithSingleDigitHP: return Make<CommissionOfWinBattlesWithSingleDigitHP>(master, data);
        case Kind::DefeatBossBySpecifiedTurn: return Make<CommissionOfDefeatBossBySpecifiedTurn>(master, data);
        case Kind::WinNotUsingTargetCard: return Make<CommissionOfWinNotUsingTargetCard>(master, data);
        default: break;
    }
    // Reached only for a RequestElement1 with no case above, so an unsupported row stops with its
    // ID and the offending column and never yields a null commission.
    throw Engine::FormatError("依頼:" + master->ID().Str() + "の作成に失敗しました→[RequestElement1]");
}

}  // namespace Zelt::App::Commission
