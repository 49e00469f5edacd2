/*
 * Shows a row for each living enemy that fits the list while a card's target is chosen, with the
 * health the focused enemy would have left. The choice's entry stores the card and fills the rows,
 * a focus change works out the card's damage and hands it to the rows, and the exit clears both.
 * The stored card is the switch: without it a focus event does nothing. In the other direction a
 * row reports the pointer and its submit as UI input messages and leaves the choice to their
 * receiver. Each row holds its enemy and the subscriptions on it, which must be let go together.
 */
#include "battle_view/EnemySelectorView.h"

#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/UIInputMessage.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "battle_view/StatusViews.h"
#include "core/assets/AssetLoader.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "master/records/CardAbility.h"
#include "master/records/Enemy.h"
#include "engine/runtime/Time.h"
#include "ui/panels/ImageExtensions.h"

namespace Zelt::App::Battle::View {

namespace {

using BuffType = StatusAffects::BuffType;

// Anchors at the parent's corners and a zero size delta stretch the bar over the whole parent, so
// two bars made here lie exactly on each other.
Engine::Ui::Image& FillBar(Engine::SceneNode& parent, const char* name, Engine::Color color) {
    auto& node = Engine::SceneNode::CreateUi(name, &parent);
    auto& rt = *node.GetRectTransform();
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetType(Engine::Ui::ImageType::Filled);
    image.SetFillMethod(Engine::Ui::FillMethod::Horizontal);
    image.SetFillOrigin(0);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

Engine::Ui::Text& TextAt(Engine::SceneNode& parent, const char* name, Engine::Vector2 at, Engine::Vector2 size,
                         float fontSize, Engine::Ui::TextAnchor anchor = Engine::Ui::TextAnchor::MiddleCenter) {
    auto& text = PlaceUi(name, parent, at, size).AddComponent<Engine::Ui::Text>();
    text.SetFontSize(fontSize);
    text.SetAlignment(anchor);
    text.SetRichText(true);
    // Texts leave the pointer alone so that it reaches the row's frame, the button's picture.
    text.SetRaycastTarget(false);
    return text;
}

// Missing container, missing affect and null affect all count as 0, so the result can go straight
// into the health sum.
int ProtectionOf(TokenOperator::Enemy& enemy) {
    auto* container = enemy.Container();
    StatusAffects::StatusAffectBase* protection = nullptr;
    if (!container || !container->TryGetAffect(BuffType::Protection, protection) || !protection) return 0;
    return protection->EffectValueInt.Value();
}

}  // namespace

// ---- DamagePreviewGauge

DamagePreviewGauge& DamagePreviewGauge::Build(Engine::SceneNode& node) {
    auto& gauge = node.AddComponent<DamagePreviewGauge>();
    auto& back = node.AddComponent<Engine::Ui::Image>();
    back.SetColor(Engine::Color(0.08f, 0.08f, 0.10f, 0.9f));
    back.SetRaycastTarget(false);
    // Made before the base bar so that it lies beneath it. A preview shortens only the base bar,
    // and the strip that comes free in the loss colour is the health about to go.
    gauge.m_previewGauge = &FillBar(node, "PreviewGauge", k_hpPreviewLossColor);
    gauge.m_baseGauge = &FillBar(node, "BaseGauge", Engine::Color(0.25f, 0.62f, 0.30f, 1.0f));
    // The text takes the node's size; a node without a rectangle gets 150 by 26 instead.
    const auto size = node.GetRectTransform() ? node.GetRectTransform()->SizeDelta() : Engine::Vector2{150.0f, 26.0f};
    gauge.m_hpText = &TextAt(node, "HpText", {0.0f, 0.0f}, size, 22.0f);
    return gauge;
}

// Both bars get the same amount, so a change of real health also wipes a preview strip.
void DamagePreviewGauge::SetHpGauge(float amount) {
    if (auto* image = m_previewGauge.Get()) image->SetFillAmount(amount);
    if (auto* image = m_baseGauge.Get()) image->SetFillAmount(amount);
}

void DamagePreviewGauge::SetHpText(int hp) {
    if (auto* text = m_hpText.Get()) {
        text->SetText(Engine::Format("{0}", hp));
        // Takes back the damage colour a preview may have left.
        text->SetColor(Engine::Color::White());
    }
}

void DamagePreviewGauge::SetPreviewDamage(int currentHp, int maxHp, int afterHp) {
    const int change = afterHp - currentHp;
    if (auto* text = m_hpText.Get()) {
        text->SetText(change != 0 ? Engine::Format(m_damageTextFormat, afterHp, change)
                                  : Engine::Format(m_nonDamageTextFormat, afterHp));
        text->SetColor(afterHp < currentHp ? m_damagedTextColor : Engine::Color::White());
    }
    float fill = 0.0f;
    // A maximum of 0 leaves the bar empty instead of dividing by zero. The casts matter too: in
    // whole numbers 50 / 100 would be 0.
    if (maxHp != 0) {
        const float ratio = static_cast<float>(afterHp) / static_cast<float>(maxHp);
        fill = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
    }
    if (auto* image = m_baseGauge.Get()) image->SetFillAmount(fill);
}

// ---- ProtectionPreview

ProtectionPreview& ProtectionPreview::Build(Engine::SceneNode& node) {
    auto& preview = node.AddComponent<ProtectionPreview>();
    auto& shield = node.AddComponent<Engine::Ui::Image>();
    shield.SetColor(Engine::Color(0.35f, 0.60f, 0.95f, 1.0f));
    shield.SetRaycastTarget(false);
    preview.m_countText = &TextAt(node, "Count", {0.0f, 0.0f}, {44.0f, 36.0f}, 24.0f);
    return preview;
}

void ProtectionPreview::SetPreviewProtectionCount(int protectionCount, int damage) {
    if (auto* text = m_countText.Get()) {
        // What the hit leaves of the protection, not below 0: 5 against a damage of 3 shows 2,
        // against 8 shows 0. A damage of 0 shows the full count in white, which is how an
        // unfocused row looks.
        text->SetText(Engine::Format("{0}", std::max(protectionCount - damage, 0)));
        text->SetColor(damage < 1 ? Engine::Color::White() : m_damagedTextColor);
    }
}

// ---- EnemySelectorViewElement

EnemySelectorViewElement& EnemySelectorViewElement::Build(Engine::SceneNode& node) {
    // The button's picture: the row's frame, which lights up while the row has the focus.
    auto& frame = node.AddComponent<Engine::Ui::Image>();
    frame.SetColor(Engine::Color(1.0f, 0.85f, 0.30f, 1.0f));
    auto& frameGroup = node.AddComponent<Engine::Ui::CanvasGroup>();
    node.AddComponent<Engine::Ui::Button>();
    auto& element = node.AddComponent<EnemySelectorViewElement>();
    // The clips carry only names and lengths here; the frame's visible fade is done in LateUpdate.
    auto& player = node.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
        R"({"states": [{"name": "focus", "length": 0.15}, {"name": "unfocus", "length": 0.15},
                       {"name": "Select", "length": 0.1}, {"name": "Default", "length": 0.1}]})"));
    element.m_animator = &player;
    element.m_frameGroup = &frameGroup;
    frameGroup.SetAlpha(k_frameIdleAlpha);

    const Engine::Vector2 size = node.GetRectTransform()->SizeDelta();
    // Four units smaller on each side than the row, so the frame behind shows as a border around
    // the dark back.
    auto& root = PlaceUi("Root", node, {0.0f, 0.0f}, {size.x - 8.0f, size.y - 8.0f});
    auto& back = root.AddComponent<Engine::Ui::Image>();
    back.SetColor(Engine::Color(0.10f, 0.12f, 0.17f, 1.0f));
    back.SetRaycastTarget(false);
    element.m_root = &root;
    // Children are placed from the centre, so this is the row's left edge: for a width of 300 it
    // is -150, and the icon's centre lies at -106.
    const float left = -size.x / 2.0f;
    auto& icon = PlaceUi("Icon", root, {left + 44.0f, -6.0f}, {64.0f, 64.0f}).AddComponent<Engine::Ui::Image>();
    icon.SetRaycastTarget(false);
    element.m_iconImage = &icon;
    element.m_nameText = &TextAt(root, "Name", {18.0f, 34.0f}, {size.x - 60.0f, 34.0f}, 24.0f);
    // The boss mark: a crown badge over the icon's corner.
    auto& boss = PlaceUi("BossMark", root, {left + 26.0f, 36.0f}, {40.0f, 40.0f});
    auto& crown = boss.AddComponent<Engine::Ui::Image>();
    crown.SetSprite(k_bossMarkSprite);
    crown.SetRaycastTarget(false);
    boss.SetActive(false);
    element.m_bossTextMark = &boss;
    auto& gaugeNode = PlaceUi("DamagePreviewGauge", root, {30.0f, -4.0f}, {size.x - 110.0f, 26.0f});
    element.m_damagePreviewGauge = &DamagePreviewGauge::Build(gaugeNode);
    auto& protectionNode = PlaceUi("ProtectionPreview", root, {left + 90.0f, -30.0f}, {40.0f, 36.0f});
    element.m_protectionPreview = &ProtectionPreview::Build(protectionNode);
    // Stays off until SetDamagePreview finds a protection count above 0.
    protectionNode.SetActive(false);
    auto& decorations = PlaceUi("StatusDecoratorRoot", root, {40.0f, -36.0f}, {size.x - 90.0f, 30.0f});
    element.m_statusDecoratorRootView = &StatusDecoratorRootView::Build(decorations);
    // The contents stay hidden until SetEnemyDataTask has the icon; the row's own node is switched
    // separately by EnemySelectorView.
    root.SetActive(false);
    return element;
}

const std::string& EnemySelectorViewElement::Guid() const {
    // The method returns a reference, so an empty row needs a string that outlives the call.
    static const std::string s_empty;
    return m_currentEnemy ? m_currentEnemy->Guid() : s_empty;
}

// Fills the row in two parts: name, health and end-of-enemy subscriptions at once, the boss mark
// and the visible contents after the icon. The enemy comes by value so that it and its record last
// across the wait. A null enemy leaves the row as it was.
Engine::Task<> EnemySelectorViewElement::SetEnemyDataTask(TokenOperator::EnemyPtr enemy) {
    if (!enemy) co_return;
    // A row filled again lets go of the enemy it showed: its health no longer drives this gauge.
    if (m_disposable) m_disposable->Dispose();
    m_currentEnemy = enemy;
    const auto& record = enemy->MstEnemy();
    if (auto* text = m_nameText.Get()) text->SetText(record ? record->Name().Str() : enemy->Name());

    m_disposable = std::make_shared<Engine::CompositeDisposable>();
    // The callbacks go through a handle, not this, and do nothing once the element is gone.
    const Engine::Handle<EnemySelectorViewElement> self(this);
    // A bare pointer, read for as long as m_disposable runs. m_currentEnemy keeps the enemy alive
    // for that time, so one must not be dropped without the other.
    TokenOperator::Enemy* watched = enemy.get();
    m_disposable->Add(Engine::Rx::ObserveEveryValueChanged([watched] { return watched->Health().Rate(); },
                                                           DestroyToken())
                          .Subscribe([self](float rate) {
                              if (auto* live = self.Get())
                                  if (auto* gauge = live->m_damagePreviewGauge.Get()) gauge->SetHpGauge(rate);
                          }));
    m_disposable->Add(enemy->Health().CurrentValueRP().Subscribe([self](int hp) {
        if (auto* live = self.Get())
            if (auto* gauge = live->m_damagePreviewGauge.Get()) gauge->SetHpText(hp);
    }));
    // The row goes with its enemy: a defeated or destroyed enemy is no target any more, and the last
    // one's row must not wait for the end of the play.
    auto gone = [self] {
        if (auto* live = self.Get()) {
            live->ClearEnemyData();
            live->GetNode().SetActive(false);
        }
    };
    // Whichever event comes first clears the row and, with it, the subscription to the other.
    m_disposable->Add(enemy->OnDefeatAsObservable().Subscribe([gone](const TokenOperator::DefeatEvent&) { gone(); }));
    m_disposable->Add(enemy->OnDestroyedAsObservable().Subscribe([gone](TokenOperator::Token*) { gone(); }));

    // An enemy without a record gives an empty address, which LoadIconTask turns into the default
    // icon.
    auto icon = LoadIconTask(record ? record->Icon().Str() : std::string());
    co_await icon;
    // Emptied (or filled with another enemy) while the icon loaded: the row stays as it is now.
    if (!self || m_currentEnemy != enemy) co_return;
    if (auto* boss = m_bossTextMark.Get()) boss->SetActive(record && record->IsBossEnemy());
    // Turned on only now, so a row that was cleared before does not appear with the last enemy's
    // picture.
    if (auto* root = m_root.Get()) root->SetActive(true);
    // Once for the element's life: a row filled for every target choice must not repeat its messages.
    if (!m_pointerSubscribed) {
        m_pointerSubscribed = true;
        // Press and entry both select, so a press with no entry before it still moves the target.
        // These subscriptions are kept apart from m_disposable, which ends with every change of
        // enemy.
        m_pointerSubscriptions.Add(OnPointerDown().Subscribe([this](UI::SelectableUIBase*) { Selected(true); }));
        m_pointerSubscriptions.Add(OnPointerEnter().Subscribe([this](UI::SelectableUIBase*) { Selected(true); }));
    }
}

Engine::Task<> EnemySelectorViewElement::LoadIconTask(std::string address) {
    if (address.empty()) {
        Engine::Log::Warning("<color=red>EnemySelectorViewElement > エネミーアイコンのマスタ内容が未設定です</color>");
        address = k_defaultIcon;
    }
    // Without a picture to fill there is nothing to load, and the caller goes on as if the load
    // were done.
    auto* image = m_iconImage.Get();
    if (!image) co_return;
    // Loaded with a use bound to this element's node, released when it goes.
    auto load = UI::ImageExtensions::LoadSpriteTask(*image, address, DestroyToken());
    co_await load;
}

// Dropping the enemy also stops a fill still waiting for its icon, as that compares m_currentEnemy
// after the wait. The row's node stays as it is, so callers that want the row gone switch it off
// themselves. An already empty row can be cleared again.
void EnemySelectorViewElement::ClearEnemyData() {
    m_currentEnemy.reset();
    if (auto* root = m_root.Get()) root->SetActive(false);
    if (auto* text = m_nameText.Get()) text->SetText({});
    if (m_disposable) m_disposable->Dispose();
    m_disposable.reset();
}

void EnemySelectorViewElement::SetFocus(bool isFocus) {
    // An inactive row ignores the call and keeps its last focus state, so a row has to be
    // activated before it is focused.
    if (!GetNode().ActiveInHierarchy()) return;
    m_focused = isFocus;
    if (auto* animator = m_animator.Get()) animator->Play(isFocus ? k_focus : k_unFocus);
}

void EnemySelectorViewElement::LateUpdate() {
    auto* group = m_frameGroup.Get();
    if (!group) return;
    const float target = m_focused ? k_frameFocusAlpha : k_frameIdleAlpha;
    // A share of the whole span between idle and focus, so a full fade takes k_frameFadeSec at any
    // frame rate, and a focus change halfway turns back from the current alpha. The min and max
    // below stop the last step at the target.
    const float step = Engine::Time::DeltaTime() * (k_frameFocusAlpha - k_frameIdleAlpha) / k_frameFadeSec;
    const float alpha = group->Alpha();
    group->SetAlpha(alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step));
}

// Computes the health left after the planned hit without touching the enemy. An invincible enemy
// keeps its health in the preview, and its protection badge is left as it is.
void EnemySelectorViewElement::SetDamagePreview(int damage, bool isPenetration) {
    auto* enemy = m_currentEnemy.get();
    if (!enemy) return;
    const int currentHp = enemy->Health().CurrentValue();
    const int maxHp = enemy->Health().Max();
    int afterHp = currentHp;
    if (!enemy->StatusAffect().HasAffect(BuffType::Invincible)) {
        // Penetrating damage counts the protection as 0, which also hides the badge below.
        const int protectionCount = (!isPenetration && enemy->StatusAffect().HasAffect(BuffType::Protection))
                                        ? ProtectionOf(*enemy)
                                        : 0;
        if (auto* preview = m_protectionPreview.Get()) {
            preview->SetPreviewProtectionCount(protectionCount, damage);
            preview->GetNode().SetActive(protectionCount > 0);
        }
        const int modified = enemy->Container() ? enemy->Container()->CalcAffectDamageValue(damage) : damage;
        // Protection soaks up damage first but must not heal. With 50 health, 5 protection and an
        // unmodified damage of 12 the result is 43; a damage of 3 gives 52, cut to 50; a damage of
        // 80 gives 0. The inner max keeps the upper bound from falling under the lower one, which
        // std::clamp does not allow.
        afterHp = std::clamp(currentHp + protectionCount - modified, 0, std::max(currentHp, 0));
    }
    if (auto* gauge = m_damagePreviewGauge.Get()) gauge->SetPreviewDamage(currentHp, maxHp, afterHp);
}

void EnemySelectorViewElement::Selected(bool fromPointer) {
    UI::SelectableButtonHover::Selected(fromPointer);
    // The row is named by its place among its siblings, so extra nodes or another order under the
    // same parent would change which row the message means.
    UIInputMessage::EnemySelectorElement::Select::Publish(GetTransform().GetSiblingIndex(), fromPointer);
}

void EnemySelectorViewElement::Start() {
    UI::SelectableButtonHover::Start();
    // The submit message names no row; the index travels only in the message from Selected.
    m_submitSubscription.Add(
        OnSubmit().Subscribe([](UI::SelectableUIBase*) { UIInputMessage::EnemySelectorElement::Submit::Publish(); }));
}

void EnemySelectorViewElement::OnDestroy() {
    m_pointerSubscriptions.Dispose();
    m_submitSubscription.Dispose();
    if (m_disposable) m_disposable->Dispose();
    UI::SelectableButtonHover::OnDestroy();
}

// ---- EnemySelectorView

void EnemySelectorView::SetParts(Engine::SceneNode* root, std::vector<EnemySelectorViewElement*> elements) {
    // Takes the rows and remembers where each one stands now, before OnThinkingEntry moves any.
    // Both lists grow together, a null element included, so an index means the same slot in each.
    m_root = root;
    m_elements.clear();
    m_slotPositions.clear();
    for (auto* element : elements) {
        m_elements.emplace_back(element);
        auto* rect = element ? element->GetNode().GetRectTransform() : nullptr;
        m_slotPositions.push_back(rect ? rect->AnchoredPosition() : Engine::Vector2{});
    }
    // Called by hand so that the rows just handed over start hidden.
    Awake();
}

void EnemySelectorView::Awake() {
    for (auto& element : m_elements)
        if (auto* live = element.Get()) live->GetNode().SetActive(false);
}

void EnemySelectorView::SetupView(IManageableBattleAction& manageable) {
    // Null for another kind of manageable; OnThinkingEntry then shows no rows.
    m_context = dynamic_cast<BattleActionContext*>(&manageable);
    auto* choice = manageable.GetAction<PlayerThinkingFieldAffectAction>();
    if (!choice) return;
    auto& d = this->m_disposables;
    d.Add(choice->OnSelectedTokenAsObservable().Subscribe(
        [this](const PlayerThinkingFieldAffectAction::SelectedTokenEvent& e) { OnThinkingEntry(std::get<1>(e)); }));
    d.Add(choice->OnSelectedEnemyAsObservable().Subscribe(
        [this](const PlayerThinkingFieldAffectAction::SelectedEnemyEvent& e) { OnFocusEnemy(std::get<0>(e)); }));
    // This and the two subscriptions below can all fire for one play. OnThinkingExit bears that,
    // as a second run finds no card and only empty rows.
    d.Add(choice->OnExitAsObservable().Subscribe([this](const Engine::Unit&) { OnThinkingExit(); }));
    // The target is chosen once the card is played: the rows go as the strike begins, not after it.
    if (auto* use = manageable.GetAction<CardUsingAction>())
        d.Add(use->OnReadyCardUsingAsObservable().Subscribe([this](const BattleCardPtr&) { OnThinkingExit(); }));
    // A battle decided during a play leaves its target choice only later: the list goes at once.
    if (auto* result = manageable.GetAction<BattleResultAction>())
        d.Add(result->OnBeforeResultAsObservable().Subscribe([this](const auto&) { OnThinkingExit(); }));
}

// Only a card with at least one target-selecting ability opens the list. For other cards the
// method returns before storing the card.
void EnemySelectorView::OnThinkingEntry(const BattleCardPtr& card) {
    if (!card || !m_context) return;
    bool selectsTarget = false;
    for (const auto& ability : card->MstCardAbilities()) selectsTarget = selectsTarget || (ability && ability->IsSelectTargetAbility());
    if (!selectsTarget) return;
    m_selectedCardData = card;
    auto& enemies = m_context->FieldEnemies();
    std::size_t row = 0;
    // Slot and row count apart, because dead or empty slots use up no row. With slot 0 dead and
    // slots 1 and 2 alive, row 0 shows slot 1 at that slot's place and row 1 shows slot 2. Living
    // enemies beyond the last row get none.
    for (int slot = 0; slot < enemies.Count() && row < m_elements.size(); ++slot) {
        const auto& enemy = enemies[slot];
        if (!enemy || enemy->IsDead()) continue;
        if (auto* element = m_elements[row].Get()) {
            // A row stands over its own enemy's slot, wherever the kills have left it; over the slot,
            // not the figure, which the camera's lean carries off the screen's edge.
            if (auto* rect = element->GetNode().GetRectTransform();
                rect && static_cast<std::size_t>(slot) < m_slotPositions.size())
                rect->SetAnchoredPosition(m_slotPositions[static_cast<std::size_t>(slot)]);
            // The row takes the pointer for its enemy's panel: pointed at, it moves the target there;
            // clicked, it gives the card to that enemy, by the panel's own path.
            TokenViewBase* view = nullptr;
            // Stays null when the enemy has no view or the view no panel; the relay is still set,
            // so a reused row does not keep the panel of an earlier enemy.
            StatusViewBase* panel = TryGetView(enemy->Guid(), view) && view ? StatusViewOf(*view) : nullptr;
            RelayPointerToPanel(element->GetNode(), panel ? panel->GetStatusSelectorView() : nullptr);
            element->GetNode().SetActive(true);
            element->SetEnemyDataTask(enemy).Forget();
        }
        ++row;
    }
}

// The card's damage as the partner would deal it, before the enemy's own protection and affects,
// which SetDamagePreview applies. One calculable ability is enough to use the card's total, and
// one penetrating ability marks the whole amount as penetrating.
std::pair<int, bool> EnemySelectorView::PlannedDamage() const {
    if (!m_selectedCardData) return {0, false};
    bool calculable = false;
    bool penetration = false;
    for (const auto& ability : m_selectedCardData->MstCardAbilities()) {
        if (!ability) continue;
        calculable = calculable || ability->IsDamageCalculableAbility();
        penetration = penetration || ability->IsPenetrationDamageAbility();
    }
    const int damage = calculable ? m_selectedCardData->GetTotalDamage() : 0;
    int attack = damage;
    if (m_context) {
        if (auto* partner = m_context->Partner(); partner && partner->Container())
            attack = partner->Container()->CalcAffectAttackValue(damage, m_selectedCardData.get());
    }
    int extra = 0;
    if (m_context && m_selectedCardData->MstCard())
        if (auto* use = m_context->GetAction<CardUsingAction>())
            extra = use->GetAdditionalExecuteCount(m_selectedCardData->MstCard()->Category());
    // Extra executions repeat the full attack: a total of 10 raised to 12 by the partner's
    // affects, with one extra execution, gives 12 * 2 = 24.
    return {attack * (extra + 1), penetration};
}

// Updates every filled row, not just the focused one, so the row that lost the focus also loses
// its preview. A null enemy matches no row and leaves them all unfocused.
void EnemySelectorView::OnFocusEnemy(TokenOperator::Token* enemy) {
    if (!m_selectedCardData) return;
    const auto [damage, penetration] = PlannedDamage();
    for (auto& handle : m_elements) {
        auto* element = handle.Get();
        if (!element || !element->CurrentEnemy()) continue;
        const bool focused = enemy && element->CurrentEnemy() == enemy;
        element->SetFocus(focused);
        // Zero damage without penetration is the resting look: the row still shows its health and
        // any protection, with no planned hit taken off.
        element->SetDamagePreview(focused ? damage : 0, focused && penetration);
    }
}

void EnemySelectorView::OnThinkingExit() {
    // Dropped first, so a focus event that comes after the exit finds no card and leaves the
    // cleared rows alone.
    m_selectedCardData.reset();
    for (auto& handle : m_elements) {
        if (auto* element = handle.Get()) {
            element->ClearEnemyData();
            element->GetNode().SetActive(false);
        }
    }
}

}  // namespace Zelt::App::Battle::View
