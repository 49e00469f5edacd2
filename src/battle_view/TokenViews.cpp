/*
 * Builds the flat scene objects of the combatants and keeps their looks in step with the battle. A
 * spawner puts a bare node at a spawn point and adds the view component; the view's Setup must
 * follow, since the model, sprite, label and direction components come from there. The partner,
 * enemy and familiar setups first await the shared base Setup and then add or change what is their
 * own, so their later steps rely on its model being in place. Health and status streams of the
 * combatant drive CreateEffect and SwitchEffect, which ask the effect factory for the effect. The
 * views gather their subscriptions in m_disposables, which ends them when the view's object is
 * destroyed.
 */
#include "battle_view/TokenViews.h"

#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/TokenAnimEventView.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "engine/anim/Animator.h"
#include "engine/rx/ObservableSources.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "engine/text/EnumNames.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Familiar.h"
#include "battle/tokens/Token.h"
#include "battle_view/effects/EffectFactory.h"
#include "engine/anim/Tween.h"
#include "engine/anim/UiTween.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "master/records/Costume.h"
#include "master/records/CostumeSet.h"
#include "master/records/Enemy.h"
#include "master/records/SpecialCard.h"
#include "sound_settings/sound/SoundMarkers.h"
#include "ui/panels/ImageExtensions.h"

namespace Zelt::App::Battle::View {

namespace {

using StatusAffects::StatusAffectBase;

// The enum's name serves as the effect group id, so renaming an enumerator changes which group is
// asked for. Without a Reference the name is empty; CreateEffect then still emits its event and
// tints the sprite in the default colour.
std::string BuffTypeName(const StatusAffectBase& affect) {
    return affect.Reference ? std::string(Engine::EnumName(affect.Type())) : std::string();
}

// Group ids are compared exactly, case included; any group but these two gets the pale blue.
Engine::Color EffectTint(const std::string& groupId) {
    if (groupId == "Heal") return Engine::Color(0.55f, 1.0f, 0.55f, 1.0f);
    if (groupId == "Release") return Engine::Color(1.0f, 1.0f, 0.65f, 1.0f);
    return Engine::Color(0.65f, 0.80f, 1.0f, 1.0f);
}

}  // namespace

Engine::SceneNode& PlaceUi(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                           Engine::Vector2 size) {
    auto& node = Engine::SceneNode::CreateUi(name, &parent);
    auto& rt = *node.GetRectTransform();
    // Both anchors and the pivot sit at the centre, so position is the distance between the two
    // centres and the size delta is the full size, whatever the parent measures.
    rt.SetAnchorMin({0.5f, 0.5f});
    rt.SetAnchorMax({0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return node;
}

Engine::SceneNode& Stretch(Engine::SceneNode& node) {
    auto& rt = *node.GetRectTransform();
    // With the anchors on opposite corners the size delta is a margin relative to the parent, so
    // zero means exactly the parent's size, and the node follows when the parent is resized.
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    return node;
}

Engine::SceneNode& Stretched(const std::string& name, Engine::SceneNode& parent) {
    return Stretch(Engine::SceneNode::CreateUi(name, &parent));
}

// Can be called again: the constraint and the source point are made once and reused, and a repeat
// only refreshes the source, the offset and the point's parent.
void SpawnOffsetChanger::UpdatePosition() {
    auto& node = GetNode();
    if (!m_positionConstraint) {
        // A constraint that the model already carries is taken over, so that two of them never
        // compete for the same position.
        auto* constraint = node.GetComponent<Engine::PositionConstraint>();
        m_positionConstraint = constraint ? constraint : &node.AddComponent<Engine::PositionConstraint>();
    }
    if (!m_afterOffset) m_afterOffset = &Engine::SceneNode::Create("AfterOffset").GetTransform();
    auto& constraint = *m_positionConstraint.Get();
    constraint.SetConstraintActive(true);
    const Engine::ConstraintSource source{m_afterOffset, 1.0f};
    // Slot 0 is overwritten when it exists. Adding a source on each call would make the model
    // follow a mix of several points.
    if (constraint.SourceCount() == 0)
        constraint.AddSource(source);
    else
        constraint.SetSource(0, source);
    constraint.SetTranslationOffset(m_offset);
    // The point becomes a sibling of the model and not its child; as a child it would move with
    // the model that it steers. Passing false keeps its local position, which puts it at the
    // parent's origin.
    m_afterOffset.Get()->SetParent(GetTransform().Parent(), false);
}

// Only chooses the sprite and leaves the loading to the caller, who reads PendingSprite before the
// next Spawn overwrites it. If both the address and the fallback are empty, PendingSprite is empty
// too and the image stays without a sprite.
Engine::SceneNode& TokenModelSpawner::Spawn(const std::string& assetAddress, Engine::SceneNode& parent,
                                            const std::string& fallbackSprite) {
    auto& model = PlaceUi("Model", parent, {0.0f, 0.0f}, {k_tokenSpriteSize, k_tokenSpriteSize});
    auto& image = model.AddComponent<Engine::Ui::Image>();
    // Where effects hang: the feet, the middle, the head and the side that faces the other team.
    PlaceUi("ef_link_Root", model, {0.0f, -k_tokenSpriteSize / 2.0f + 20.0f}, {10.0f, 10.0f});
    PlaceUi("ef_link_Center", model, {0.0f, 0.0f}, {10.0f, 10.0f});
    // Measured from the sprite's centre: with a size of 240 the head point lies at 120 - 30 = 90
    // and the root point at -120 + 20 = -100.
    PlaceUi("ef_link_Head", model, {0.0f, k_tokenSpriteSize / 2.0f - 30.0f}, {10.0f, 10.0f});
    PlaceUi("ef_link_Front", model, {0.0f, -20.0f}, {10.0f, 10.0f});
    // The address has to name a sprite that can be located; an address of some other kind of asset
    // counts as no model and leads to the fallback.
    const bool hasModel = !assetAddress.empty() && Engine::Stowage::Locate<Engine::Sprite>(assetAddress);
    image.SetRaycastTarget(false);
    m_pendingSprite = hasModel ? assetAddress : fallbackSprite;
    return model;
}

// Null until Setup has spawned the model, so callers have to check.
Engine::Transform* TokenViewBase::ShowPosition() const {
    return m_model ? &m_model.Get()->GetTransform() : nullptr;
}

void TokenViewBase::PlayIdle() {
    if (auto* model = m_model.Get())
        if (auto* image = model->GetComponent<Engine::Ui::Image>()) image->SetColor(Engine::Color::White());
}

// The event goes out before the model is looked up, so subscribers hear of the effect even when
// there is no model to show it on.
void TokenViewBase::CreateEffect(const std::string& groupId, int index) {
    m_onEffect.OnNext(EffectEvent{groupId, index});
    auto* model = m_model.Get();
    if (!model) return;
    if (auto* factory = Effects::EffectFactory::TryInstance()) factory->CreateEffect(groupId, index, *model).Forget();
    auto* image = model->GetComponent<Engine::Ui::Image>();
    if (!image) return;
    // A tint still fading from an earlier effect is stopped first; otherwise both tweens would
    // write the colour and the new tint would flicker or end early.
    Engine::Tween::Kill(*image);
    image->SetColor(EffectTint(groupId));
    Engine::Tween::Color(*image, Engine::Color::White(), 0.25f);
}

// Remembers the state per group, so repeated requests for the same state do nothing. A group not
// seen before counts as off, which makes a first request to switch off a no-op as well. The index
// is not part of the key: one group has one state.
void TokenViewBase::SwitchEffect(const std::string& groupId, int index, bool isOn) {
    auto [at, added] = m_lastingEffects.try_emplace(groupId, false);
    if (at->second == isOn) return;
    // The state is stored even when there is no factory or model, so a later request for the same
    // state will not start the effect.
    at->second = isOn;
    auto* model = m_model.Get();
    if (auto* factory = Effects::EffectFactory::TryInstance(); factory && model)
        factory->SwitchEffect(groupId, index, *model, isOn);
}

// A group that was never switched reads as off, and asking does not create an entry for it.
bool TokenViewBase::IsEffectOn(const std::string& groupId) const {
    auto found = m_lastingEffects.find(groupId);
    return found != m_lastingEffects.end() && found->second;
}

// Called at the end of the base Setup, when the model exists for the effects to hang on.
void TokenViewBase::SubscribeStatusReactions(TokenOperator::Token& token) {
    auto& d = m_disposables;
    auto* status = dynamic_cast<StatusAffect*>(&token.StatusAffect());
    if (status) {
        // Only a crossing of zero matters: an added power going 0, 2, 5, 0 switches the effect on
        // once and off once. The protection below works the same way.
        d.Add(status->ReadOnlyPowerAddRP()
                  .AsObservable()
                  .Select([](const float& add) { return add > 0.0f; })
                  .DistinctUntilChanged()
                  .Subscribe([this](const bool& on) { SwitchEffect("Strength", 1, on); }));
        d.Add(status->ReadOnlyProtectionAddRP()
                  .AsObservable()
                  .Select([](const int& add) { return add > 0; })
                  .DistinctUntilChanged()
                  .Subscribe([this](const bool& on) { SwitchEffect("Dexterity", 1, on); }));
    }
    // Pairwise needs two values, so the starting health plays nothing. A change from 20 to 25
    // plays the heal effect, one from 25 to 10 does not.
    d.Add(token.Health().CurrentValueRP().AsObservable().Pairwise().Subscribe([this](const Engine::Pair<int>& hp) {
        if (hp.current - hp.previous > 0) CreateEffect("Heal", 0);
    }));
    // The health reaction above also serves a combatant whose status object is of another class;
    // everything below needs the concrete StatusAffect.
    if (!status) return;
    d.Add(status->OnAddSelfAsObservable().Subscribe([this](const StatusAffect::AffectEvent& e) {
        if (auto* affect = std::get<0>(e)) CreateEffect(BuffTypeName(*affect), 0);
    }));
    // The group comes from the effect's type and the index selects the variant within it. A
    // protection with a CutValue of 0 shows nothing; with a CutValue of 5 it plays index 1 if it
    // was removed and index 2 if it remains. Effects of other classes are ignored here.
    d.Add(status->OnAffectAsObservable().Subscribe([this](const StatusAffect::AffectEvent& e) {
        auto* affect = std::get<0>(e);
        if (!affect) return;
        const auto& result = std::get<1>(e);
        if (dynamic_cast<StatusAffects::BuffReflection*>(affect)) {
            CreateEffect(BuffTypeName(*affect), 1);
        } else if (dynamic_cast<StatusAffects::BuffProtection*>(affect)) {
            // A protection that absorbed something: broken, or still standing.
            if (result.CutValue >= 1) CreateEffect(BuffTypeName(*affect), result.IsRemoved ? 1 : 2);
        } else if (dynamic_cast<StatusAffects::DamageSkip*>(affect)) {
            CreateEffect(BuffTypeName(*affect), 0);
        }
    }));
    // Reacts to the effect in the event's first slot. The class tests run before the type tests,
    // so an effect that matches both gets index 1, and one that matches no branch plays nothing.
    d.Add(status->OnAddAffectedAsObservable().Subscribe([this](const StatusAffect::AffectEvent& e) {
        auto* existing = std::get<0>(e);
        if (!existing) return;
        using BuffType = StatusAffects::BuffType;
        if (dynamic_cast<StatusAffects::BuffAlignment*>(existing) ||
            dynamic_cast<StatusAffects::BuffCounterplot*>(existing)) {
            CreateEffect(BuffTypeName(*existing), 1);
        } else if (existing->Type() == BuffType::AttackDownImmunity ||
                   existing->Type() == BuffType::SofteningImmunity) {
            CreateEffect(BuffTypeName(*existing), 2);
        } else if (dynamic_cast<StatusAffects::BuffDebuffGuard*>(existing) ||
                   dynamic_cast<StatusAffects::DebuffSkip*>(existing)) {
            CreateEffect(BuffTypeName(*existing), 0);
        }
    }));
    d.Add(status->OnRemoveBuffDebuff().Subscribe([this](const bool&) { CreateEffect("Release", 1); }));
}

std::string TokenViewBase::LabelText() const { return m_label ? m_label.Get()->GetText() : std::string(); }

// Asks for the state in the hierarchy, so the label also counts as hidden when one of its parents
// is inactive. LabelText still returns the text in that case.
bool TokenViewBase::IsLabelShown() const { return m_label && m_label.Get()->GetNode().ActiveInHierarchy(); }

// The combatant is used again after the sprite load has been awaited, so it has to stay alive
// until this task ends. The order matters: the components go on the spawned model, and the status
// reactions come last.
Engine::Task<> TokenViewBase::Setup(TokenOperator::Token& token, std::string modelAssetAddress,
                                    std::string fallbackSprite, TokenModelSpawner& tokenModelSpawner) {
    m_guid = token.Guid();
    m_name = token.Name();
    // A familiar matches neither test and is registered under the general Token type.
    if (dynamic_cast<TokenOperator::Partner*>(&token)) {
        m_viewType = typeid(TokenOperator::Partner);
    } else if (dynamic_cast<TokenOperator::Enemy*>(&token)) {
        m_viewType = typeid(TokenOperator::Enemy);
    } else {
        m_viewType = typeid(TokenOperator::Token);
    }
    auto& model = tokenModelSpawner.Spawn(modelAssetAddress, GetNode(), fallbackSprite);
    // Set before the load, so the model can already be reached through ModelObject while its
    // sprite is still on the way.
    m_model = &model;
    if (auto* offset = model.GetComponent<SpawnOffsetChanger>()) offset->UpdatePosition();
    if (auto* image = model.GetComponent<Engine::Ui::Image>();
        image && !tokenModelSpawner.PendingSprite().empty()) {
        // The load is tied to this object's destroy token, so it does not carry on for a view that
        // is gone.
        auto load =
            UI::ImageExtensions::LoadSpriteTask(*image, tokenModelSpawner.PendingSprite(), DestroyToken());
        co_await load;
    }
    m_timeline = &model.AddComponent<TokenTimelineEventView>();
    // The model's own timelines sit in a folder named after its asset; they bind to the model.
    m_timeline.Get()->SetTimelinePrefix(modelAssetAddress);
    m_timeline.Get()->SetTargetObjects({&model});
    // Every model carries its animation bridge and its camera target (the sprite's half size around its
    // centre), unless its asset brought them.
    auto* anim = model.GetComponent<Direction::TokenAnimEventView>();
    m_anim = anim ? anim : &model.AddComponent<Direction::TokenAnimEventView>();
    // An animator that the bridge already has is kept; otherwise the model's own one is handed
    // over, if there is one. The partner's Setup fills the gap that may still remain.
    if (!m_anim.Get()->Animator())
        if (auto* animator = model.GetComponent<Engine::Animator>()) m_anim.Get()->OverrideAnimator(animator);
    // A target that the model already carries keeps its own radius; a new one gets 240 * 0.5 =
    // 120.
    auto* target = model.GetComponent<Direction::TokenVircamTargetGroupView>();
    if (!target) {
        target = &model.AddComponent<Direction::TokenVircamTargetGroupView>();
        target->SetRadius(k_tokenSpriteSize * 0.5f);
    }
    m_vircamTarget = target;

    // The node hangs under the view and not under the model, at -120 - 30 = -150, just below the
    // sprite. FamiliarView::Setup finds it by the name "Status", so the two have to change
    // together.
    auto& labelNode =
        PlaceUi("Status", GetNode(), {0.0f, -k_tokenSpriteSize / 2.0f - 30.0f}, {480.0f, 60.0f});
    auto& label = labelNode.AddComponent<Engine::Ui::Text>();
    label.SetFontSize(30.0f);
    label.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
    m_label = &label;
    const int max = token.Health().Max();
    // Rewrites the whole line on each value, for example "Name  35/50". The label is looked up
    // each time because it may be destroyed before the subscription ends.
    m_disposables.Add(token.Health().CurrentValueRP().Subscribe([this, max](int hp) {
        if (auto* text = m_label.Get())
            text->SetText(m_name + "  " + std::to_string(hp) + "/" + std::to_string(max));
    }));
    SubscribeStatusReactions(token);
    co_return;
}

// The hash is computed on the first call and then reused. The spelling, case included, has to
// match the parameter name in FlatAnimatorAsset, and the same holds for the hashes below.
int PartnerView::HashHealth() {
    static const int hash = Engine::Animator::Hash("Health");
    return hash;
}
int PartnerView::HashHealthPercent() {
    static const int hash = Engine::Animator::Hash("HealthPercent");
    return hash;
}
int PartnerView::HashIsCardSelectable() {
    static const int hash = Engine::Animator::Hash("IsCardSelectable");
    return hash;
}
int PartnerView::HashCardSelectIdle() {
    static const int hash = Engine::Animator::Hash("cardSelectIdle");
    return hash;
}
int PartnerView::HashDamage() {
    static const int hash = Engine::Animator::Hash("damage");
    return hash;
}
int PartnerView::HashIdle() { return Engine::Animator::Hash("idle"); }

// Parsed once and shared by all callers, hence the const asset. A parameter that is set by hash in
// this class has to be listed here with the matching type, or the flat model's animator does not
// know it.
std::shared_ptr<const Engine::AnimatorAsset> PartnerView::FlatAnimatorAsset() {
    static const auto asset = Engine::AnimatorAsset::FromJson(R"({
        "parameters": [
            {"name": "Health", "type": "Int"}, {"name": "HealthPercent", "type": "Int"},
            {"name": "IsCardSelectable", "type": "Bool"}, {"name": "cardSelectIdle", "type": "Trigger"},
            {"name": "damage", "type": "Trigger"}, {"name": "idle", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "idle", "loop": true}]}]})");
    return asset;
}

Engine::Task<> PartnerView::Setup(TokenOperator::Partner& partner, TokenModelSpawner& tokenModelSpawner,
                                  IManageableBattleAction* manageable) {
    const auto& costume = partner.MstCostume();
    // Without a costume both names are empty, so the partner gets a model without a sprite.
    auto base = TokenViewBase::Setup(partner, costume ? costume->Prefab().Str() : std::string(),
                                     costume ? costume->Icon().Str() : std::string(), tokenModelSpawner);
    co_await base;
    auto* anim = AnimEventView();
    // Without the bridge nothing below has a target, so the health, hand and energy subscriptions
    // are all skipped.
    if (!anim) co_return;
    // A flat model brings no animator: it gets one that carries the partner's parameters.
    if (!anim->Animator())
        anim->OverrideAnimator(&ModelObject()->AddComponent<Engine::Animator>(FlatAnimatorAsset()));
    // The callbacks hold a handle instead of the raw pointer, because the model can go before the
    // subscriptions do.
    const Engine::Handle<Direction::TokenAnimEventView> bridge(anim);
    // The animator is fetched anew on each call, so one that replaces the current animator later
    // receives the values as well.
    auto setInt = [bridge](int hash, int value) {
        if (auto* b = bridge.Get())
            if (auto* animator = b->Animator()) animator->SetInt(hash, value);
    };
    auto& d = m_disposables;
    d.Add(partner.Health().CurrentValueRP().Subscribe([setInt](int hp) { setInt(HashHealth(), hp); }));
    auto& health = partner.Health();
    // The percentage has no stream here, so it is polled and passed on when it changes. The lambda
    // keeps a reference to the partner's health, which therefore has to outlive the observation.
    d.Add(Engine::Rx::ObserveEveryValueChanged([&health] { return health.Percent(); }, *this)
              .Subscribe([setInt](int percent) { setInt(HashHealthPercent(), percent); }));
    if (!manageable) co_return;
    if (auto* thinking = manageable->GetAction<PlayerThinkingHandAction>()) {
        d.Add(thinking->OnStartThinkingHandLoopAsObservable().Subscribe([bridge](const Engine::Unit&) {
            if (auto* b = bridge.Get()) b->SetBool(HashIsCardSelectable(), true);
        }));
        d.Add(thinking->OnEndThinkingHandLoopAsObservable().Subscribe([bridge](const Engine::Unit&) {
            if (auto* b = bridge.Get()) b->SetBool(HashIsCardSelectable(), false);
        }));
    }
    // Compares each count with the one before: a rise from 2 to 3 plays the effect, while spending
    // from 3 to 1 does not, and neither does the first count alone.
    d.Add(manageable->ReadOnlyEnergy().CurrentCountRP().AsObservable().Pairwise().Subscribe(
        [this](const Engine::Pair<int>& count) {
            if (count.current <= count.previous) return;
            if (auto* factory = Effects::EffectFactory::TryInstance())
                factory->CreateEffect(Effects::EffectFactory::k_energyUp, GetNode()).Forget();
        }));
}

// The base call clears the tint and the trigger moves the animator; before Setup both find nothing
// and do nothing.
void PartnerView::PlayIdle() {
    TokenViewBase::PlayIdle();
    if (auto* anim = AnimEventView()) anim->SetTrigger(HashIdle()).Forget();
}

void PartnerView::PlayCardSelectIdle() {
    if (auto* anim = AnimEventView()) anim->SetTrigger(HashCardSelectIdle()).Forget();
}

// Takes back a damage trigger that is set but not yet consumed, so that it cannot start the damage
// state later on.
void PartnerView::ResetDamageTrigger() {
    if (auto* anim = AnimEventView()) anim->ResetTrigger(HashDamage());
}

Engine::Task<> EnemyView::Setup(TokenOperator::Enemy& enemy, TokenModelSpawner& tokenModelSpawner) {
    const auto& mst = enemy.MstEnemy();
    auto base = TokenViewBase::Setup(enemy, mst ? mst->Prefab().Str() : std::string(),
                                     mst ? mst->Icon().Str() : std::string(), tokenModelSpawner);
    co_await base;
    // The camera keeps the living enemy of highest priority in view.
    if (auto* target = VircamTargetGroupView()) target->SetPriority(enemy.TargetPriority);
    // The flat models carry the shared enemy cues; the entry sounds as the model appears.
    if (auto* model = ModelObject()) {
        auto& receiver = model->AddComponent<Sound::PlayEnemySEReceiver>(Sound::PlayEnemySEReceiver::Cues{
            "se_btl_EnemyEntry", "se_btl_EnemyAttack", "se_btl_EnemyAttack2", "se_btl_EnemyDoubleAttack",
            "se_btl_EnemyDead"});
        // Has to be set before the entry marker is sent below, so that the receiver knows by then
        // whether this enemy's entry is to sound.
        receiver.IsPlayEntrySE = enemy.IsPlayEntrySE;
        auto entry = std::make_shared<Sound::PlayEnemySEMarker>();
        // The marker is delivered by hand, as no timeline plays at this moment that could send it.
        receiver.OnNotify({}, entry, {});
    }
}

// The model address is the special card's own, unless the partner's costume has a set for the
// card's character with a non-empty prefab, which then replaces it. A missing context, partner,
// costume or card leaves the address as it was.
Engine::Task<> FamiliarView::Setup(TokenOperator::Familiar& familiar, TokenModelSpawner& tokenModelSpawner) {
    const auto& card = familiar.MstSpecialCard();
    std::string address = card ? card->ModelAddress().Str() : std::string();
    // The run's costume dresses its familiars too: the partner wears it in this battle.
    auto* context = familiar.Context();
    const auto* partner = context ? context->Partner() : nullptr;
    if (const auto& costume = partner ? partner->MstCostume() : nullptr; costume && card)
        if (const auto set = costume->TryFindCostumeSetData(card->Character().Str()); set && !set->Prefab().Str().empty())
            address = set->Prefab().Str();
    // Without a model the familiar shows its special card's icon, never a blank box.
    const std::string icon = card ? card->IconAddress().Str() : std::string();
    auto base = TokenViewBase::Setup(familiar, address, icon, tokenModelSpawner);
    // The label hidden below is created by the base Setup, so the loop would find nothing if it
    // ran before this await.
    co_await base;
    // A familiar has no status panel, and its single hit point is no count for the player to read: the
    // plain health line under the sprite ("1/1", nameless) would say nothing of what it counts.
    for (int i = 0; i < GetTransform().ChildCount(); ++i)
        if (auto& child = GetTransform().GetChild(i).GetNode(); child.Name() == "Status") child.SetActive(false);
}

// Replaces the whole list; a point's place in the vector is the index that GetPoint takes.
void EnemySpawnLayout::SetPoints(std::vector<Engine::SceneNode*> points) {
    m_enemySpawnPoints.clear();
    for (auto* p : points) m_enemySpawnPoints.emplace_back(p);
}

const std::string& EnemySpawnLayout::SpawnLayoutName() {
    // The name is read from the node on first use and then kept, so renaming the node afterwards
    // does not change which layout name it answers to.
    if (m_cachedSpawnLayoutName.empty()) m_cachedSpawnLayoutName = GetNode().Name();
    return m_cachedSpawnLayoutName;
}

// With four points the valid indices are 0 to 3; a negative index or 4 throws instead of giving a
// neighbouring point.
Engine::SceneNode& EnemySpawnLayout::GetPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(m_enemySpawnPoints.size()))
        throw Engine::ArgumentOutOfRangeError("index");
    return *m_enemySpawnPoints[static_cast<std::size_t>(index)].Get();
}

std::vector<EnemySpawnLayout*> EnemySpawnLayoutGroup::Layouts() const {
    // Inactive layouts are included, so an arrangement can be chosen while its node is switched
    // off.
    return GetNode().GetComponentsInChildren<EnemySpawnLayout>(Engine::IncludeInactive::Yes);
}

void EnemySpawnLayoutGroup::Setup(const std::string& spawnLayoutName) {
    // Cleared first, so an unknown name does not leave the former layout in force; GetPoint then
    // falls back to the first one. If two layouts share a name, the first found wins.
    m_current = Engine::Handle<EnemySpawnLayout>();
    for (auto* layout : Layouts()) {
        if (layout->SpawnLayoutName() == spawnLayoutName) {
            m_current = layout;
            return;
        }
    }
}

Engine::SceneNode& EnemySpawnLayoutGroup::GetPoint(int pointIndex) {
    if (!m_current) {
        const auto layouts = Layouts();
        // Without any layout the group's own node stands in for every index, and no range check is
        // made.
        if (layouts.empty()) return GetNode();
        // The fallback is stored, so later calls stay with this layout until Setup chooses again.
        m_current = layouts.front();
    }
    return m_current.Get()->GetPoint(pointIndex);
}

void FamiliarSpawnLayout::SetPoints(std::vector<Engine::SceneNode*> points) {
    m_familiarSpawnPoints.clear();
    for (auto* p : points) m_familiarSpawnPoints.emplace_back(p);
}

// A point is taken as soon as it has a child, and FamiliarSpawner::Spawn adds that child. With
// points 0 and 1 taken, index 0 gives point 2; if point 2 is taken too, it is returned all the
// same after the warning. Only the starting index is checked by the throw, since the loop stays
// within the list.
Engine::SceneNode& FamiliarSpawnLayout::GetPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(m_familiarSpawnPoints.size()))
        throw Engine::ArgumentOutOfRangeError("index");
    int current = index;
    while (m_familiarSpawnPoints[static_cast<std::size_t>(current)].Get()->GetTransform().ChildCount() > 0) {
        if (current >= 2 || current + 1 >= static_cast<int>(m_familiarSpawnPoints.size())) {
            Engine::Log::Warning("FamiliarSpawnLayout:GetPoint:空きがありません");
            break;
        }
        ++current;
    }
    return *m_familiarSpawnPoints[static_cast<std::size_t>(current)].Get();
}

// The returned view has no model yet; its Setup has to be run for that.
PartnerView& PartnerSpawner::Spawn() {
    auto& node =
        PlaceUi(k_assetAddress, *m_spawnPoint.Get(), {0.0f, 0.0f}, {k_tokenSpriteSize, k_tokenSpriteSize});
    return node.AddComponent<PartnerView>();
}

// Has to run before the spawn action announces the layout name. Without that action nothing is
// subscribed, and the group uses its first layout.
void EnemySpawner::Setup(IManageableBattleAction& manageable) {
    if (auto* spawn = manageable.GetAction<EnemySpawnAction>()) {
        m_disposables->Add(spawn->OnSetupSpawnLayoutName().Subscribe([this](const std::string& name) {
            if (auto* group = m_group.Get()) group->Setup(name);
        }));
        // The battle's end and this spawner's destructor both dispose the same shared set, so
        // whichever comes first ends the subscription and the callback does not outlive the
        // spawner it captures.
        manageable.BattleEndDisposables().Add(m_disposables);
    }
}

// An index outside the current layout throws in GetPoint, before a node or an effect is created.
EnemyView& EnemySpawner::Spawn(int pointIndex, const std::string& effectId) {
    auto& target = m_group.Get()->GetPoint(pointIndex);
    auto& node = PlaceUi(k_assetAddress, target, {0.0f, 0.0f}, {k_tokenSpriteSize, k_tokenSpriteSize});
    // The entry effect stands at the spawn point, not on the enemy's own model.
    if (auto* factory = Effects::EffectFactory::TryInstance()) factory->CreateEffect(effectId, target).Forget();
    return node.AddComponent<EnemyView>();
}

// The new node becomes a child of its point and so marks it as taken: three calls with index 0 on
// an empty layout of three points fill the points 0, 1 and 2 in turn.
FamiliarView& FamiliarSpawner::Spawn(int pointIndex) {
    auto& node = PlaceUi(k_assetAddress, m_layout.Get()->GetPoint(pointIndex), {0.0f, 0.0f},
                         {k_tokenSpriteSize, k_tokenSpriteSize});
    return node.AddComponent<FamiliarView>();
}

}  // namespace Zelt::App::Battle::View
