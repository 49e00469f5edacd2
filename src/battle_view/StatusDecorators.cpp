/*
 * Builds and drives the status display of a combatant: a health bar with a damage preview, a
 * protection gauge and a row of effect icons. A new status effect reaches StatusAffectActionView,
 * which looks up the combatant's view and panel, spawns the template registered for the effect's
 * type and puts the decoration into a panel slot. From then on the decoration follows the effect's
 * value by its own subscriptions, until the removal fades it out and destroys its node. A
 * protection gauge also changes the health bar's look while it lasts. Gauge and decoration
 * callbacks hold handles, because a view can go before its subscription does.
 */
#include "battle_view/StatusDecorators.h"

#include "battle_view/TokenViews.h"

#include <algorithm>
#include <cctype>

#include "battle/tokens/Health.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/tokens/Token.h"
#include "engine/assets/Stowage.h"
#include "engine/assets/Template.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/render/Texture.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Buff.h"
#include "ui/common/ClipStateFade.h"

namespace Zelt::App::Battle::View {

namespace {

using BuffType = Mst::Class::Buff::BuffType;


// The image is filled from origin 0 along its width, so SetFillAmount cuts the bar to a share of
// its length instead of squeezing it. It takes no raycasts, so the pointer reaches what lies
// beneath.
Engine::Ui::Image& Bar(const std::string& name, Engine::SceneNode& parent, Engine::Color color) {
    auto& image = Stretched(name, parent).AddComponent<Engine::Ui::Image>();
    image.SetType(Engine::Ui::ImageType::Filled);
    image.SetFillMethod(Engine::Ui::FillMethod::Horizontal);
    image.SetFillOrigin(0);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

Engine::Ui::Text& Label(Engine::SceneNode& node, float size, Engine::Ui::TextAnchor anchor) {
    auto& text = node.AddComponent<Engine::Ui::Text>();
    text.SetFontSize(size);
    text.SetAlignment(anchor);
    text.SetRichText(true);
    text.SetRaycastTarget(false);
    return text;
}

// The entry and exit looks of a flat decoration: a fade in and a fade out.
Engine::ClipPlayer& DecorationAnimator(Engine::SceneNode& node) {
    // The fade drives this group's alpha, so the whole decoration with its children fades as one.
    auto& group = node.AddComponent<Engine::Ui::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    // PlayEntryAnim and PlayExitAnim select these states by name, so the names must agree with
    // k_entry and k_exit. ExitAndDestroy has to wait at least the 0.3 seconds of the exit, or the
    // fade is cut short.
    auto& player = node.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
        R"({"states": [{"name": "entry", "length": 0.2}, {"name": "exit", "length": 0.3}]})"));
    auto& fade = node.AddComponent<UI::ClipStateFade>();
    fade.SetClipPlayer(&player);
    fade.SetGroup(&group);
    fade.Map("entry", 0.0f, 1.0f);
    fade.Map("exit", 1.0f, 0.0f);
    return player;
}

// The kind of an effect is known only to the Buff record, so a throwaway record with nothing but
// its type set is asked for it. Blue stands for a buff, red for a debuff and grey for the rest.
Engine::Color BadgeColor(BuffType type) {
    Mst::Class::Buff::Fields fields{};
    fields.Type = type;
    switch (Mst::Class::Buff(fields).AffectType()) {
        case Mst::Class::Buff::BuffAffectType::Buff: return Engine::Color(0.22f, 0.45f, 0.85f, 1.0f);
        case Mst::Class::Buff::BuffAffectType::Debuff: return Engine::Color(0.80f, 0.25f, 0.30f, 1.0f);
        default: return Engine::Color(0.45f, 0.45f, 0.50f, 1.0f);
    }
}

// The picture of a buff type: its glossary icon, else the icon named after the type.
std::string BuffIconKey(BuffType type) {
    const std::string name(Engine::EnumName(type));
    const Mst::MstString glossary = Mst::Detail::GlossaryIcon(Mst::MstString::Borrow(name));
    if (glossary.HasValue() && !glossary.View().empty()) return glossary.Str();
    return Mst::Class::Buff::IconAddress(type);
}

// Fills the root of an icon template: badge, count and animator. The view gets its text and
// animator here, as UpdateText and the entry and exit animations reach them only through these
// handles.
void BuildIcon(Engine::SceneNode& root, BuffType type) {
    constexpr float size = StatusDecoratorRootView::k_iconSize;
    if (auto* rt = root.GetRectTransform()) rt->SetSizeDelta({size, size});
    auto& view = root.AddComponent<BuffDebuffIconView>();
    auto& badge = Stretched("Badge", root).AddComponent<Engine::Ui::Image>();
    badge.SetRaycastTarget(false);
    // BuffIconKey gives a key even when no such sprite exists, so the key is looked up before it
    // is set; otherwise the badge would lose its fallback colour.
    if (const std::string key = BuffIconKey(type); Engine::Stowage::Locate<Engine::Sprite>(key)) {
        badge.SetSprite(key);
    } else {
        // No picture catalogued: a plain badge of the effect's kind.
        badge.SetColor(BadgeColor(type));
    }
    // The count sits at the icon's lower right corner on a dark plate, so it reads on any badge and a
    // row of icons never overprints; its size stays readable on a 1280x720 window.
    auto& plate = PlaceUi("Value", root, {size / 4.0f, -size / 4.0f}, {size * 0.6f, size * 0.55f});
    // UpdateText finds this image as the component on the text's parent and hides it with the
    // count, so the text has to stay a direct child of the plate.
    auto& back = plate.AddComponent<Engine::Ui::Image>();
    back.SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.7f));
    back.SetRaycastTarget(false);
    auto& value = Label(Stretched("Text", plate), StatusDecoratorRootView::k_countFontSize,
                        Engine::Ui::TextAnchor::MiddleCenter);
    value.SetColor(Engine::Color(1.0f, 1.0f, 0.7f, 1.0f));
    view.SetText(&value);
    view.SetAnimator(&DecorationAnimator(root));
}

// The counterpart of BuildIcon for protection. The number stands on the shield without a plate,
// since this gauge keeps showing its count even at 0.
void BuildProtectionGauge(Engine::SceneNode& root) {
    constexpr float size = StatusDecoratorRootView::k_gaugeSize;
    if (auto* rt = root.GetRectTransform()) rt->SetSizeDelta({size, size});
    auto& view = root.AddComponent<BuffProtectionGaugeView>();
    auto& shield = Stretched("Shield", root).AddComponent<Engine::Ui::Image>();
    shield.SetColor(Engine::Color(0.35f, 0.60f, 0.95f, 1.0f));
    shield.SetRaycastTarget(false);
    auto& count = Label(Stretched("Count", root), 20.0f, Engine::Ui::TextAnchor::MiddleCenter);
    view.SetText(&count);
    view.SetAnimator(&DecorationAnimator(root));
}

}  // namespace

// ---- HealthGaugeView

HealthGaugeView& HealthGaugeView::Build(Engine::SceneNode& node) {
    auto& view = node.AddComponent<HealthGaugeView>();
    auto& back = Stretched("Back", node).AddComponent<Engine::Ui::Image>();
    back.SetColor(Engine::Color(0.08f, 0.08f, 0.10f, 0.9f));
    back.SetRaycastTarget(false);
    // The maximum has a strip of its own right of the bars, on the dark band, wide enough for "/999":
    // a full bar (a pale protection colour too) never runs under its figures, and the current value is
    // centred over the bars alone.
    auto& bars = Stretched("Bars", node);
    // The bars are stretched, so a negative size delta narrows them by k_maxRoom and the shift by
    // half of it keeps the left edge in place. With a node 200 wide and a room of 50, the bars are
    // 150 wide, their centre moves 25 to the left, and they span 0 to 150.
    bars.GetRectTransform()->SetSizeDelta({-k_maxRoom, 0.0f});
    bars.GetRectTransform()->SetAnchoredPosition({-k_maxRoom / 2.0f, 0.0f});
    // The preview band is made before the gauge so that the gauge covers it. Both normally have
    // the same fill; a preview shortens only the gauge, and the uncovered piece of the band shows
    // the loss.
    view.m_previewGauge = &Bar("PreviewGauge", bars, k_hpPreviewLossColor);
    view.m_gaugeImage = &Bar("Gauge", bars, Engine::Color(0.30f, 0.80f, 0.35f, 1.0f));
    auto& texts = Stretched("Texts", node);
    auto& hpNode = Stretched("Hp", texts);
    // Same inset as the bars, which keeps the current value centred over them.
    hpNode.GetRectTransform()->SetSizeDelta({-k_maxRoom, 0.0f});
    hpNode.GetRectTransform()->SetAnchoredPosition({-k_maxRoom / 2.0f, 0.0f});
    view.m_text = &Label(hpNode, 26.0f, Engine::Ui::TextAnchor::MiddleCenter);
    auto& maxNode = Stretched("MaxHp", texts);
    auto& maxRect = *maxNode.GetRectTransform();
    // Both anchors lie on the right edge, so the strip keeps a fixed width whatever the node's
    // width. It is 4 less than the room and centred in it, which leaves 2 on each side.
    maxRect.SetAnchorMin({1.0f, 0.0f});
    maxRect.SetAnchorMax({1.0f, 1.0f});
    maxRect.SetSizeDelta({k_maxRoom - 4.0f, 0.0f});
    maxRect.SetAnchoredPosition({-k_maxRoom / 2.0f, 0.0f});
    view.m_maxHealthText = &Label(maxNode, k_maxFontSize, Engine::Ui::TextAnchor::MiddleCenter);
    return view;
}

// Sprite and tint are kept together, because the bar may differ from its protection look in either
// one. Without a bar the result is an empty GaugeSprite.
GaugeSprite HealthGaugeView::CurrentGaugeSprite() const {
    if (auto* bar = m_gaugeImage.Get()) return {bar->Sprite(), bar->GetColor()};
    return {};
}

// Shows the current values at once and then follows them. The caller's disposeTarget limits how
// long the gauge listens.
void HealthGaugeView::Setup(Engine::SceneObject& disposeTarget, const Battle::Health& health) {
    // Has to be read before a protection gauge is bound, since ResetGaugeSprite brings back
    // exactly what is stored here.
    m_defaultGaugeSprite = CurrentGaugeSprite();
    // Must be set before the first OnUpdateHealth, which takes the fill from m_health; with a null
    // m_health the bar would be drawn empty.
    m_health = &health;
    OnUpdateHealth(health.CurrentValue());
    OnUpdateMaxHealth(health.Max());
    const Engine::Handle<HealthGaugeView> self(this);
    // Both end with disposeTarget, and with this gauge should it go first.
    health.CurrentValueRP()
        .Subscribe([self](int value) {
            if (auto* gauge = self.Get()) gauge->OnUpdateHealth(value);
        })
        .AddTo(disposeTarget);
    // The combatant (and its health) may go before the panel: read the maximum only while it lives.
    const Battle::Health* watched = &health;
    std::weak_ptr<const void> life = health.LifeToken();
    // The last maximum read is kept inside the polling function. Once the life token has expired
    // the function goes on returning that number, which counts as no change, so nothing more is
    // published.
    int lastMax = health.Max();
    Engine::Rx::ObserveEveryValueChanged(
        [watched, life, lastMax]() mutable {
            if (!life.expired()) lastMax = watched->Max();
            return lastMax;
        },
        disposeTarget.DestroyToken())
        .Subscribe([self](int value) {
            if (auto* gauge = self.Get()) gauge->OnUpdateMaxHealth(value);
        })
        .AddTo(*m_subscriptions);
}

// The argument feeds only the text; the fill comes from the health's own Rate(). Setting the bar
// and the band to the same rate also closes the gap that a damage preview opened.
void HealthGaugeView::OnUpdateHealth(int newValue) {
    const float rate = m_health ? m_health->Rate() : 0.0f;
    if (auto* bar = m_gaugeImage.Get()) bar->SetFillAmount(rate);
    if (auto* band = m_previewGauge.Get()) band->SetFillAmount(rate);
    if (auto* text = m_text.Get()) text->SetText(Engine::Format("{0}", newValue));
}

void HealthGaugeView::OnUpdateMaxHealth(int newValue) {
    if (auto* text = m_maxHealthText.Get()) text->SetText(Engine::Format("/{0}", newValue));
}

// Shows the health as it would be after a hit, without touching the health itself. For 60 of 80
// falling to 45, the change is -15, the text takes the damage format and colour, and the bar
// shrinks to 0.5625 while the band stays at the present rate. Calling it with afterHp equal to
// currentHp takes the preview back: plain number, white text, full fill for that value.
void HealthGaugeView::SetPreviewDamage(int currentHp, int maxHp, int afterHp) {
    const int change = afterHp - currentHp;
    if (auto* text = m_text.Get()) {
        text->SetText(change != 0 ? Engine::Format(m_damageTextFormat, afterHp, change)
                                  : Engine::Format("{0}", afterHp));
        text->SetColor(afterHp < currentHp ? m_damagedTextColor : Engine::Color::White());
    }
    // A maximum of 0 leaves the bar empty instead of dividing by it. The ratio is held within 0
    // and 1, so an afterHp of -10 empties the bar although the text still shows -10.
    float fill = 0.0f;
    if (maxHp != 0) {
        const float ratio = static_cast<float>(afterHp) / static_cast<float>(maxHp);
        fill = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
    }
    if (auto* bar = m_gaugeImage.Get()) bar->SetFillAmount(fill);
}

// Changes only the main bar; the preview band keeps its loss colour under any look.
void HealthGaugeView::SetGaugeSprite(const GaugeSprite& newSprite) {
    if (auto* bar = m_gaugeImage.Get()) {
        bar->SetSprite(newSprite.sprite);
        bar->SetColor(newSprite.tint);
    }
}

void HealthGaugeView::ResetGaugeSprite() { SetGaugeSprite(m_defaultGaugeSprite); }

// ---- decorations

void StatusDecoratorViewBase::PlayEntryAnim() {
    if (auto* animator = m_animator.Get()) animator->Play(k_entry);
}

void StatusDecoratorViewBase::PlayExitAnim() {
    if (auto* animator = m_animator.Get()) animator->Play(k_exit);
}

// The decoration stays in its slot while the exit plays and is destroyed after the delay. If the
// node goes first, the destroy token cancels the wait and nothing is left to do.
Engine::Task<> StatusDecoratorViewBase::ExitAndDestroy() {
    PlayExitAnim();
    const Engine::Handle<StatusDecoratorViewBase> self(this);
    try {
        co_await Engine::Delay(k_removeDelaySec, DestroyToken());
    } catch (const Engine::OperationCanceledError&) {
        co_return;
    }
    // A removal can be asked for twice, by the effect itself and by Clear, so two of these waits
    // may overlap. The handle and the mark keep the later one from destroying the node again.
    if (self && !GetNode().IsMarkedForDestroy()) Engine::Destroy(GetNode());
}

// The subscriptions belong to disposeTarget, the combatant's node when called from OnStatusAffect,
// and not to the icon. They can therefore outlive an icon that has already destroyed itself, and
// then the empty handle turns the callback into a no-op.
void BuffDebuffIconView::Setup(Engine::SceneObject& disposeTarget, StatusAffects::StatusAffectBase& statusAffect) {
    UpdateText(statusAffect.EffectValueInt.Value());
    const Engine::Handle<BuffDebuffIconView> self(this);
    auto value = statusAffect.ReadOnlyEffectValueInt().Subscribe([self](int v) {
        if (auto* icon = self.Get()) icon->UpdateText(v);
    });
    auto removed = statusAffect.OnRemoveAffectAsObservable().Subscribe([self](const Engine::Unit&) {
        if (auto* icon = self.Get()) icon->OnRemoveAffect().Forget();
    });
    std::move(value).AddTo(disposeTarget);
    std::move(removed).AddTo(disposeTarget);
}

void BuffDebuffIconView::UpdateText(int value) {
    auto* text = m_text.Get();
    if (!text) return;
    // A count is shown only above zero: 3 appears as "3", while 0 or -1 leaves the bare badge. A
    // later positive value switches the number on again.
    text->SetEnabled(value > 0);
    text->SetText(Engine::Format("{0}", value));
    // The count's plate goes with it.
    if (auto* plate = text->GetTransform().Parent())
        if (auto* back = plate->GetNode().GetComponent<Engine::Ui::Image>()) back->SetEnabled(value > 0);
}

// Starts the exit without waiting for it, so Clear and OnStatusAffect can call it from ordinary
// code.
void BuffDebuffIconView::OnRemove() { OnRemoveAffect().Forget(); }

Engine::Task<> BuffDebuffIconView::OnRemoveAffect() {
    auto exit = ExitAndDestroy();
    co_await exit;
}

void BuffProtectionGaugeView::Setup(Engine::SceneObject& disposeTarget,
                                    StatusAffects::StatusAffectBase& statusAffect) {
    if (auto* text = m_text.Get()) text->SetText(Engine::Format("{0}", statusAffect.EffectValueInt.Value()));
    const Engine::Handle<BuffProtectionGaugeView> self(this);
    auto value = statusAffect.ReadOnlyEffectValueInt().Subscribe([self](int v) {
        if (auto* gauge = self.Get()) gauge->SetCount(v);
    });
    auto removed = statusAffect.OnRemoveAffectAsObservable().Subscribe([self](const Engine::Unit&) {
        if (auto* gauge = self.Get()) gauge->OnRemoveAffect().Forget();
    });
    std::move(value).AddTo(disposeTarget);
    std::move(removed).AddTo(disposeTarget);
}

// Clamped at 0 because a preview may subtract more than there is: 3 protection against 8 damage
// gives -5 and shows "0".
void BuffProtectionGaugeView::SetCount(int value) {
    if (auto* text = m_text.Get()) text->SetText(Engine::Format("{0}", std::max(value, 0)));
}

// With 5 protection and 3 damage the gauge shows "2" in the damage colour. SetCount leaves the
// colour alone, so a call with damage 0 is the way back to the plain count in white.
void BuffProtectionGaugeView::SetPreviewProtectionCount(int protectionCount, int damage) {
    SetCount(protectionCount - damage);
    if (auto* text = m_text.Get()) text->SetColor(damage < 1 ? Engine::Color::White() : m_damagedTextColor);
}

// Puts the protection look on the health bar and remembers the bar, so that OnRemoveAffect can
// take the look off again.
void BuffProtectionGaugeView::BindHealthGauge(HealthGaugeView& healthGaugeView) {
    m_healthGaugeView = &healthGaugeView;
    healthGaugeView.SetGaugeSprite(m_healthGaugeSprite);
}

void BuffProtectionGaugeView::OnRemove() { OnRemoveAffect().Forget(); }

Engine::Task<> BuffProtectionGaugeView::OnRemoveAffect() {
    // The bar gets its normal look back as the exit begins, not after the fade, so it no longer
    // promises protection that has ended.
    if (auto* gauge = m_healthGaugeView.Get()) gauge->ResetGaugeSprite();
    auto exit = ExitAndDestroy();
    co_await exit;
}

// ---- StatusDecoratorRootView

StatusDecoratorRootView& StatusDecoratorRootView::Build(Engine::SceneNode& node) {
    auto& root = node.AddComponent<StatusDecoratorRootView>();
    auto& gauge = PlaceUi("GaugeRoot", node, {-150.0f, 0.0f}, {56.0f, 56.0f});
    auto& icons = PlaceUi("IconRoot", node, {40.0f, 0.0f}, {320.0f, k_iconSize});
    MakeIconRow(icons);
    auto& intent = PlaceUi("NextEventIconRoot", node, {0.0f, 60.0f}, {64.0f, 64.0f});
    root.SetSlots(&gauge.GetTransform(), &icons.GetTransform(), &intent.GetTransform());
    return root;
}

void StatusDecoratorRootView::MakeIconRow(Engine::SceneNode& iconSlot) {
    auto& row = iconSlot.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    row.SetSpacing(4.0f);
    row.SetChildAlignment(Engine::Ui::TextAnchor::MiddleLeft);
    // Icons keep the size their template gave them, and no spare width is shared out, so they line
    // up from the left with a gap of 4.
    row.SetControlChildSize(false, false);
    row.SetForceExpand(false, false);
}

// A slot may be null. The matching add method then leaves the item under its present parent, and
// Clear passes over that slot.
void StatusDecoratorRootView::SetSlots(Engine::Transform* gaugeRoot, Engine::Transform* iconRoot,
                                       Engine::Transform* nextEventIconRoot) {
    m_gaugeRoot = gaugeRoot;
    m_iconRoot = iconRoot;
    m_nextEventIconRoot = nextEventIconRoot;
}

void StatusDecoratorRootView::AddChild(Engine::Transform& parent, Engine::Transform& child) {
    child.SetParent(&parent, true);
    // Zeroed after the change of parent, so that it counts from the slot and not from the old
    // parent. In the icon row the layout group then decides the final place.
    child.SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void StatusDecoratorRootView::AddStatusAffectGauge(Engine::Component& item) {
    if (auto* slot = m_gaugeRoot.Get()) AddChild(*slot, item.GetTransform());
}

void StatusDecoratorRootView::AddStatusAffectIcon(Engine::Component& item) {
    if (auto* slot = m_iconRoot.Get()) AddChild(*slot, item.GetTransform());
}

void StatusDecoratorRootView::AddNextEventIcon(Engine::Component& item, bool hidden) {
    // Set before the item enters the slot, so a hidden icon does not show up there first.
    item.GetNode().SetActive(!hidden);
    if (auto* slot = m_nextEventIconRoot.Get()) AddChild(*slot, item.GetTransform());
}

// The cache is a handle and empties itself when the gauge is destroyed; the next call then
// searches the slot again. Returns null while there is no slot or no active protection gauge in
// it.
BuffProtectionGaugeView* StatusDecoratorRootView::GetBuffProtectionGaugeView() {
    if (auto* cached = m_buffProtectionGaugeViewCache.Get()) return cached;
    auto* slot = m_gaugeRoot.Get();
    if (!slot) return nullptr;
    for (int i = 0; i < slot->ChildCount(); ++i) {
        auto& child = slot->GetChild(i).GetNode();
        if (!child.ActiveInHierarchy()) continue;
        if (auto* gauge = child.GetComponent<BuffProtectionGaugeView>()) {
            m_buffProtectionGaugeViewCache = gauge;
            return gauge;
        }
    }
    return nullptr;
}

// Sends the decorations away through their normal exit, so they are still fading when this
// returns, and a protection gauge resets the health bar on its way out.
void StatusDecoratorRootView::Clear() {
    Engine::Log::Info("Clear StatusDecoratorRootView");
    for (auto* slot : {m_gaugeRoot.Get(), m_iconRoot.Get(), m_nextEventIconRoot.Get()}) {
        if (!slot) continue;
        // Items are gathered before any is removed, so that an OnRemove that changes the slot's
        // children cannot upset the walk over them.
        std::vector<StatusDecoratorViewBase*> items;
        for (int i = 0; i < slot->ChildCount(); ++i) {
            auto& child = slot->GetChild(i).GetNode();
            if (!child.ActiveInHierarchy()) continue;
            if (auto* item = child.GetComponent<StatusDecoratorViewBase>()) items.push_back(item);
        }
        for (auto* item : items) item->OnRemove();
    }
}

// ---- spawner and listener

std::string StatusAffectViewSpawner::IconAddress(const StatusAffects::StatusAffectBase& statusAffect) {
    // For AttackUp this gives "Icon/AttackUp.prefab". RegisterTemplates builds its keys in the
    // same form, and the two must change together or the spawn asks for a key nobody registered.
    return "Icon/" + std::string(Engine::EnumName(statusAffect.Type())) + ".prefab";
}

void StatusAffectViewSpawner::RegisterTemplates() {
    // Walks the enum by number with both ends included, so the types between AttackUp and Guts
    // must be numbered without gaps, and a type outside that range gets no template here.
    for (int i = static_cast<int>(BuffType::AttackUp); i <= static_cast<int>(BuffType::Guts); ++i) {
        const auto type = static_cast<BuffType>(i);
        const std::string key = "Icon/" + std::string(Engine::EnumName(type)) + ".prefab";
        // Keys that already have a template are left alone, which keeps an existing one in use and
        // makes a repeated call harmless.
        if (Engine::Stowage::Locate<Engine::Template>(key)) continue;
        if (type == BuffType::Protection) {
            Engine::Stowage::RegisterTemplate(key, [](Engine::SceneNode& root) { BuildProtectionGauge(root); });
        } else {
            // The type is captured by value, since the builder runs when an icon is spawned, long
            // after this loop has ended.
            Engine::Stowage::RegisterTemplate(key, [type](Engine::SceneNode& root) { BuildIcon(root, type); });
        }
    }
}

Engine::Task<Engine::Handle<StatusAffectViewBase>> StatusAffectViewSpawner::Spawn(std::string assetAddress) {
    return CreateSceneNodeFromComponentAsync(std::move(assetAddress), &GetNode());
}

void StatusAffectActionView::SetupView(IManageableBattleAction& manageable) {
    this->m_disposables.Add(TokenOperator::Token::OnAnyNewStatusAffectAsObservable(manageable).Subscribe(
        [this](const TokenOperator::StatusAffectTokenEvent& e) {
            // Each event starts a coroutine of its own and none waits for another, so icons join
            // the row in the order their spawns finish, which need not be the order of the events.
            OnStatusAffect(std::get<0>(e), std::get<1>(e)).Forget();
        }));
}

Engine::Task<> StatusAffectActionView::OnStatusAffect(TokenOperator::Token* token,
                                                      std::shared_ptr<StatusAffects::StatusAffectBase> affect) {
    TokenViewBase* found = nullptr;
    if (!token || !affect || !affect->Reference || !TryGetView(token->Guid(), found) || !found) co_return;
    if (!m_lookup || !m_statusAffectViewSpawner) co_return;
    // The spawn below can take several frames, in which views may be destroyed. The raw pointers
    // are turned into handles beforehand so that their loss can be noticed; the effect is kept
    // alive by its shared pointer.
    const Engine::Handle<TokenViewBase> view(found);
    const StatusPanelParts parts = m_lookup(*found);
    if (!parts.root) co_return;
    const Engine::Handle<StatusDecoratorRootView> root(parts.root);
    const Engine::Handle<HealthGaugeView> gauge(parts.healthGauge);
    const bool isProtection = affect->Type() == BuffType::Protection;
    auto spawn = m_statusAffectViewSpawner->Spawn(isProtection ? StatusAffectViewSpawner::k_protectionAddress
                                                               : StatusAffectViewSpawner::IconAddress(*affect));
    Engine::Handle<StatusAffectViewBase> decoration;
    try {
        // From here on only locals and handles are used, no members, so the rest does not depend
        // on this view still being there.
        decoration = co_await spawn;
    } catch (const std::exception& e) {
        // The spawner's load failed; this effect gets no decoration.
        Engine::Log::Exception(e);
        co_return;
    }
    // The combatant's view or its panel may have gone while the decoration was made.
    if (!decoration) co_return;
    // The new decoration has no panel to go to, and nobody else would clean it up, so it is
    // destroyed here.
    if (!view || !root) {
        Engine::Destroy(decoration->GetNode());
        co_return;
    }
    if (isProtection) {
        // Bound before any removal can be handled, so that the reset in OnRemoveAffect finds the
        // health bar. A panel without a health gauge still gets its protection count.
        if (auto* protection = dynamic_cast<BuffProtectionGaugeView*>(decoration.Get()))
            if (auto* healthGauge = gauge.Get()) protection->BindHealthGauge(*healthGauge);
    }
    // Subscribes before IsRemoved is checked at the end. A removal that came earlier is caught by
    // that check, and a later one arrives through the subscription.
    decoration->Setup(view->GetNode(), *affect);
    if (isProtection)
        root->AddStatusAffectGauge(*decoration);
    else
        root->AddStatusAffectIcon(*decoration);
    // Played before the removal check, because that check may start the exit at once and the exit
    // has to be the last clip started.
    decoration->PlayEntryAnim();
    // An effect that ended while its decoration was made has sent its removal already.
    if (affect->IsRemoved()) decoration->OnRemove();
}

}  // namespace Zelt::App::Battle::View
