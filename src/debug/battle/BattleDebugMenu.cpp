/*
 * Fills the battle's debug page with groups of buttons, dropdowns and toggles that change the
 * running battle. Constructing the root runs the panel functions once; after that the work happens
 * in the widgets' callbacks. Several dropdowns and toggles only store a choice, mostly in the
 * single shared Selections object, and a later button press reads it. Presses go to the context's
 * actions and tokens, and tasks are started without being awaited. Callbacks keep a plain pointer
 * to the root, so it has to stay at its address for as long as a widget can fire.
 */
#include "debug/battle/BattleDebugMenu.h"

#include <array>
#include <functional>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/Token.h"
#include "debug/console/UIOperator.h"
#include "engine/runtime/Log.h"
#include "master/records/Buff.h"
#include "master/records/Card.h"
#include "master/records/Enemy.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RunRecordLinks.h"

namespace Zelt::App::Battle::DebugMenu {

using DebugTools::UIOperator;

namespace {

// How many position buttons, 0 to 3, the buff and enemy panels draw. The count is fixed and does
// not follow how many enemies are on the field.
constexpr int k_fieldPositions = 4;

// A category without a word gives an empty string, so the card's label then holds an empty pair of
// brackets.
const char* CategoryWord(Mst::Class::Card::CardCategory category) {
    using C = Mst::Class::Card::CardCategory;
    switch (category) {
        case C::Attack: return "攻撃";
        case C::Spell: return "呪文";
        case C::Assignment: return "付与";
        case C::Sabotage: return "お邪魔カード";
        default: return "";
    }
}

// A button that writes the panel's log line before its action.
void PanelButton(const IDebugMenuRoot& owner, const std::string& label, std::function<void(const IDebugMenuRoot&)> action) {
    // The callback outlives this call, so it takes the root's address and its own copies of the
    // label and the action.
    const IDebugMenuRoot* root = &owner;
    owner.UIOperator().AddButton(label, [root, label, action] {
        Helper::PanelDebugLog(label);
        if (action) action(*root);
    });
}

// Null for a position outside 0 to Count() - 1. With two enemies on the field, positions 2 and 3
// give null and the callers do nothing, though the button has already written its log line.
TokenOperator::Enemy* EnemyAt(const IDebugMenuRoot& owner, int position) {
    auto& group = owner.Context().FieldEnemies();
    if (position < 0 || position >= group.Count()) return nullptr;
    return group[position].get();
}

// Copies the living enemies into a local list before calling fn, so fn may change who is alive
// without disturbing the loop. An enemy that stops being alive partway through is still visited.
template <class Fn>
void ForEachLivingEnemy(const IDebugMenuRoot& owner, Fn fn) {
    std::vector<TokenOperator::EnemyPtr> alive;
    for (const auto& enemy : owner.Context().FieldEnemies().AliveEnemies()) alive.push_back(enemy);
    for (const auto& enemy : alive) fn(*enemy);
}

// ---- the panels ----

void CardPanel(const IDebugMenuRoot& owner) {
    auto& op = owner.UIOperator();
    UIOperator::VerticalGroup panel(op, "カード編集");
    // Parallel lists: the text at index i is what the dropdown shows for the id at index i.
    auto [ids, texts] = GetAllMstCardData();
    // Shared by the dropdown, which writes SelectItem, and the add button, which reads it; their
    // captured pointers keep the group alive after this function returns. The card choice
    // therefore lives here and not in Selections.
    auto group = std::make_shared<Helper::ItemGroup>("追加対象", ids, texts);
    op.AddDropdown(group->Label, 0, group->ItemNames, [group](int i) {
        if (i >= 0 && static_cast<std::size_t>(i) < group->Items.size()) group->SelectItem = group->Items[i];
    });
    const IDebugMenuRoot* root = &owner;
    op.AddButton("カード追加", [root, group] {
        Helper::PanelDebugLog("追加カード選択");
        AddCard(*root, group->SelectItem);
    });
    {
        UIOperator::HorizontalGroup row(op, "");
        op.AddDropdown("追加位置", 0, {"手札", "山札", "墓地"}, [](int i) {
            // The order must match the option texts: index 0 is the hand, 1 the deck, 2 the
            // cemetery.
            static constexpr std::array<ToMovePointType, 3> k_points{ToMovePointType::Hand, ToMovePointType::Deck, ToMovePointType::Cemetery};
            if (i >= 0 && i < 3) CurrentSelections().toMovePointType = k_points[static_cast<std::size_t>(i)];
        });
        op.AddButton("一枚山札から引く", [root] {
            // The action is looked up at each press, so without one in the context the press does
            // nothing. The draw runs under the root's cancellation token.
            if (auto* draw = root->Context().GetAction<CardDrawAction>())
                draw->DrawTask(CardDrawAction::DrawType::System, root->CancellationToken()).Forget();
        });
    }
    op.AddToggle("選択手札カードを抹消するか？", false, [root](bool on) {
        if (auto* choice = root->Context().GetAction<CardChoiceAction>()) choice->IsDestroyedSelectCard = on;
    });
}

void EnergyPanel(const IDebugMenuRoot& owner) {
    auto& op = owner.UIOperator();
    UIOperator::VerticalGroup panel(op, "エナジー編集");
    UIOperator::HorizontalGroup row(op, "");
    const IDebugMenuRoot* root = &owner;
    op.AddButton("999に設定", [root] { ApplyEnergy(*root, 999); });
    op.AddButton("0に設定", [root] { ApplyEnergy(*root, 0); });
    op.AddButton("1増やす", [root] { AddEnergy(*root, 1); });
    op.AddButton("1減らす", [root] { AddEnergy(*root, -1); });
}

// Indices 0 to 4 are resolved by HealthTarget and 5, the maximum, by the button callbacks. Labels,
// steps and the loops of six have to change together.
const std::array<const char*, 6> k_healthLabels{"1へ設定", "-10", "-1", "+1", "+10", "最大値へ設定"};

// Takes index 0 to 4 only; k_steps has no entry for 5. Index 0 gives 1 whatever the current
// health, and its step of 0 just keeps the others aligned. With health 37, index 1 gives 27 and
// index 3 gives 38. The result is not clamped here: health 5 with index 1 gives -5.
int HealthTarget(int index, const Health& health) {
    static constexpr std::array<int, 5> k_steps{0, -10, -1, 1, 10};
    return index == 0 ? 1 : health.CurrentValue() + k_steps[static_cast<std::size_t>(index)];
}

void TokenPanel(const IDebugMenuRoot& owner) {
    auto& op = owner.UIOperator();
    const IDebugMenuRoot* root = &owner;
    UIOperator::VerticalGroup panel(op, "トークン状態編集");
    {
        UIOperator::HorizontalGroup row(op, "");
        op.AddToggle("パートナー無敵化", false, [root](bool on) {
            if (auto* partner = root->Context().Partner()) partner->Health().SetInvisible(on);
        });
        // Reaches the enemies alive when the toggle changes; one spawned later is not touched
        // until it is flipped again.
        op.AddToggle("フィールド上のエネミー無敵化", false,
                     [root](bool on) { ForEachLivingEnemy(*root, [on](TokenOperator::Enemy& e) { e.Health().SetInvisible(on); }); });
    }
    {
        // The partner's health as it is when the page is built.
        Health* partnerHealth = owner.Context().Partner() ? &owner.Context().Partner()->Health() : nullptr;
        UIOperator::VerticalGroup group(op, "パートナー体力設定");
        UIOperator::HorizontalGroup row(op, "");
        for (int i = 0; i < 6; ++i) {
            op.AddButton(k_healthLabels[static_cast<std::size_t>(i)], [partnerHealth, i] {
                if (!partnerHealth) return;
                // The maximum goes through TakeHeal with the full maximum as the amount, whereas
                // the enemies' button below forces the value.
                if (i == 5) partnerHealth->TakeHeal(partnerHealth->Max());
                else partnerHealth->ForceSetHealth(HealthTarget(i, *partnerHealth), &TokenOperator::EmptyToken::Instance());
            });
        }
    }
    {
        UIOperator::VerticalGroup group(op, "フィールド上のエネミー体力設定");
        UIOperator::HorizontalGroup row(op, "");
        for (int i = 0; i < 6; ++i) {
            op.AddButton(k_healthLabels[static_cast<std::size_t>(i)], [root, i] {
                ForEachLivingEnemy(*root, [i](TokenOperator::Enemy& e) {
                    auto& health = e.Health();
                    // The test for 5 comes first because HealthTarget cannot take it. Each enemy
                    // starts from its own health: for 30 and 12, "-10" gives 20 and 2.
                    health.ForceSetHealth(i == 5 ? health.Max() : HealthTarget(i, health), &TokenOperator::EmptyToken::Instance());
                });
            });
        }
    }
    {
        UIOperator::VerticalGroup group(op, "バフ・デバフ付与設定");
        auto [ids, texts] = GetAllMstBuffData();
        // The callback owns a copy of the ids, as the local list is gone when it fires. An index
        // outside the list, which is every index when there are no rows, leaves buffSelect as it
        // was.
        op.AddDropdown("付与内容", 0, texts, [ids = ids](int i) {
            if (i >= 0 && static_cast<std::size_t>(i) < ids.size()) CurrentSelections().buffSelect = ids[i];
        });
        UIOperator::VerticalGroup targets(op, "付与対象");
        op.AddButton("パートナー", [root] { OnPartnerAffectAction(*root); });
        UIOperator::HorizontalGroup row(op, "");
        for (int p = 0; p < k_fieldPositions; ++p)
            PanelButton(owner, std::to_string(p), [p](const IDebugMenuRoot& r) { OnEnemyAffectAction(r, p); });
    }
}

void EnemyPanel(const IDebugMenuRoot& owner) {
    auto& op = owner.UIOperator();
    UIOperator::VerticalGroup panel(op, "フィールド上のエネミー編集");
    auto [ids, texts] = GetAllMstEnemyData();
    op.AddDropdown("追加対象エネミー", 0, texts, [ids = ids](int i) {
        if (i >= 0 && static_cast<std::size_t>(i) < ids.size()) CurrentSelections().enemySelect = ids[i];
    });
    // Decides what the position buttons below do: off spawns the selected enemy at that position,
    // on defeats the enemy standing there.
    op.AddToggle("削除モード", false, [](bool on) { CurrentSelections().enemyRemove = on; });
    UIOperator::HorizontalGroup row(op, "");
    for (int p = 0; p < k_fieldPositions; ++p)
        PanelButton(owner, std::to_string(p), [p](const IDebugMenuRoot& r) { OnEnemyPositionAction(r, p); });
}

void ResultPanel(const IDebugMenuRoot& owner) {
    auto& op = owner.UIOperator();
    UIOperator::VerticalGroup panel(op, "ゲーム進行の状況を編集");
    UIOperator::HorizontalGroup row(op, "");
    PanelButton(owner, "強制勝利", ForceWin);
    PanelButton(owner, "強制敗北", ForceLose);
}

void TimelinePanel(const IDebugMenuRoot& owner) {
    auto& op = owner.UIOperator();
    UIOperator::VerticalGroup panel(op, "タイムライン演出");
    const IDebugMenuRoot* root = &owner;
    op.AddToggle("演出スキップ", false, [root](bool on) {
        // Two separate switches follow the one toggle: the timeline action's skip and the tokens'
        // reaction skip. The second is set even when the context has no timeline action.
        if (auto* timeline = root->Context().GetAction<TimelineExecuteAction>()) timeline->SetSkip(on);
        TokenOperator::Token::SetSkipReactionMode(root->Context(), on);
    });
}

void ConditionPanel(const IDebugMenuRoot& owner) {
    auto& op = owner.UIOperator();
    UIOperator::VerticalGroup panel(op, "クリア・ゲームオーバー条件編集");
    const IDebugMenuRoot* root = &owner;
    op.AddButton("クリア条件を最新の状態へ更新", [root] { UpdateCondition(*root); });
}

}  // namespace

// The call order is the order in which the panels are added. The members must be set first, since
// the panels read them through *this during construction. Operator and context are held as plain
// pointers and have to outlive the root.
BattleDebugMenuRoot::BattleDebugMenuRoot(DebugTools::UIOperator& uiOperator, BattleActionContext& context,
                                         Engine::CancellationToken cancellationToken)
    : m_uiOperator(&uiOperator), m_context(&context), m_cancellationToken(std::move(cancellationToken)) {
    CardPanel(*this);
    EnergyPanel(*this);
    TokenPanel(*this);
    EnemyPanel(*this);
    ResultPanel(*this);
    TimelinePanel(*this);
    ConditionPanel(*this);
}

// The item is optional: label "追加位置" with item "手札" logs "追加位置[手札] 実行", and without an item the
// brackets are dropped.
void Helper::PanelDebugLog(const std::string& label, const std::string& item) {
    if (item.empty()) Engine::Log::Info("<color=red>DebugMenu:</color>" + label + " 実行");
    else Engine::Log::Info("<color=red>DebugMenu:</color>" + label + "[" + item + "] 実行");
}

// The name comes from the card's level-one record; a card without one is still listed, with an
// empty name, so both lists keep the same length. A label reads like "[id][☆3][攻撃]name". Without a
// card table both lists are empty.
IdsAndTexts GetAllMstCardData() {
    IdsAndTexts out;
    if (auto cards = Mst::MstMemoryManager::Card()) {
        for (const auto& card : cards->All()) {
            const auto levelOne = Mst::Detail::FindLevelOneCard(card->ID().View());
            const std::string name = levelOne ? levelOne->name.Str() : std::string();
            out.first.push_back(card->ID().Str());
            out.second.push_back("[" + card->ID().Str() + "][☆" + std::to_string(card->Rarity()) + "][" + CategoryWord(card->Category()) +
                                 "]" + name);
        }
    }
    return out;
}

IdsAndTexts GetAllMstEnemyData() {
    IdsAndTexts out;
    if (auto enemies = Mst::MstMemoryManager::Enemy()) {
        for (const auto& enemy : enemies->All()) {
            out.first.push_back(enemy->ID().Str());
            out.second.push_back("[" + enemy->ID().Str() + "]" + enemy->Name().Str());
        }
    }
    return out;
}

// The text shows the buff's type name, so buffs sharing a type are told apart by the id in
// brackets.
IdsAndTexts GetAllMstBuffData() {
    IdsAndTexts out;
    if (auto buffs = Mst::MstMemoryManager::Buff()) {
        for (const auto& buff : buffs->All()) {
            out.first.push_back(buff->ID().Str());
            out.second.push_back("[" + buff->ID().Str() + "]" + buff->BuffTypeName().Str());
        }
    }
    return out;
}

// Created on first use and kept until the program ends, so choices carry over from one menu root
// to the next.
Selections& CurrentSelections() {
    static Selections selections;
    return selections;
}

// Requests one card, with the destination read at the moment of the press. The id is logged even
// when there is no make action and nothing is made.
void AddCard(const IDebugMenuRoot& owner, const std::string& cardID) {
    Engine::Log::Info("実行カードID:" + cardID);
    if (auto* make = owner.Context().GetAction<CardMakeAction>())
        make->MakeAsync(cardID, 1, CurrentSelections().toMovePointType, -1, false).Forget();
}

void ApplyEnergy(const IDebugMenuRoot& owner, int value) { owner.Context().Energy().SetEnergy(value); }

// The amount is signed: the decrease button passes -1 through the same call that adds.
void AddEnergy(const IDebugMenuRoot& owner, int value) { owner.Context().Energy().TakeEnergy(value); }

// The source is taken from the opposite side: the partner for an enemy, the first living enemy for
// the partner. With no living enemy the partner gets no buff, and a token that is neither kind is
// ignored.
void OnAddBuff(const IDebugMenuRoot& owner, TokenOperator::Token* token) {
    if (!token) return;
    TokenOperator::Token* source = nullptr;
    if (token->IsEnemy()) {
        source = owner.Context().Partner();
    } else if (token->IsPartner()) {
        for (const auto& enemy : owner.Context().FieldEnemies().AliveEnemies()) {
            source = enemy.get();
            break;
        }
        if (!source) return;
    } else {
        return;
    }
    token->AddStatusAffectTask(CurrentSelections().buffSelect, source, nullptr, StatusAffectedOption::PlayTokenReaction).Forget();
}

// Partner() is passed on unchecked because OnAddBuff returns at once on null.
void OnPartnerAffectAction(const IDebugMenuRoot& owner) { OnAddBuff(owner, owner.Context().Partner()); }

void OnEnemyAffectAction(const IDebugMenuRoot& owner, int position) {
    if (auto* enemy = EnemyAt(owner, position)) OnAddBuff(owner, enemy);
}

void OnEnemyPositionAction(const IDebugMenuRoot& owner, int position) {
    auto& selections = CurrentSelections();
    // Removal mode returns even when the position is empty, so it can't fall through to a spawn.
    if (selections.enemyRemove) {
        if (auto* enemy = EnemyAt(owner, position)) enemy->DefeatTask({}, false).Forget();
        return;
    }
    auto* spawn = owner.Context().GetAction<EnemySpawnAction>();
    // A press while IsSpawnReaction is set is dropped, not queued.
    if (!spawn || spawn->IsSpawnReaction) return;
    BattleActionContext* context = &owner.Context();
    // This coroutine captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine's frame while captures would vanish with the temporary lambda at
    // the end of the statement. The id is passed by value, so a later dropdown change can't alter
    // a spawn under way.
    [](EnemySpawnAction* spawn, BattleActionContext* context, std::string id, int position, Engine::CancellationToken ct) -> Engine::Task<> {
        auto enemy = co_await spawn->Spawn(std::move(id), position, -1, Battle::Helper::MstEffectFinder::GetEffectAddress("Summon", 1), ct, true);
        if (!enemy) co_return;
        auto* start = context->GetAction<BattleStartAction>();
        // Checked after the spawn has finished, so it reflects the state at that time. The entry
        // reaction plays only if the start action is absent or not ready.
        if (start && start->IsReady()) co_return;
        enemy->PlayReactionTask(enemy->GetTokenReaction("entry", TokenOperator::DirectorWrapMode::None), {}).Forget();
    }(spawn, context, selections.enemySelect, position, owner.CancellationToken())
        .Forget();
}

// The enemies are killed before the result action is started, and also when there is no result
// action.
void ForceWin(const IDebugMenuRoot& owner) {
    owner.Context().FieldEnemies().ForceKillEnemy();
    if (auto* result = owner.Context().GetAction<BattleResultAction>()) result->ExecuteAsync(BattleResultStatus::GameClear).Forget();
}

// Starts the result action with GameOver and leaves the partner and the enemies as they are.
void ForceLose(const IDebugMenuRoot& owner) {
    if (auto* result = owner.Context().GetAction<BattleResultAction>()) result->ExecuteAsync(BattleResultStatus::GameOver).Forget();
}

// Hands over a list holding just one condition, the destruction of the enemy group, built from the
// context at the moment of the press.
void UpdateCondition(const IDebugMenuRoot& owner) {
    if (auto* condition = owner.Context().GetAction<BattleConditionAction>())
        condition->SetGameClearCondition({std::make_shared<EnemyGroupDestroyConditionData>(owner.Context())});
}

}  // namespace Zelt::App::Battle::DebugMenu
