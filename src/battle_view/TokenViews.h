#pragma once
// The scene object of one combatant, drawn flat: its sprite (the model address when it names a
// sprite, else the combatant's icon), its name and hit points. The spawners that make the views, the
// enemy and familiar spawn layouts. Each model carries the direction's timeline player.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "battle/view/ViewContract.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/TokenAnimEventView.h"
#include "engine/anim/AnimatorAsset.h"
#include "battle_view/direction/TokenTimelines.h"
#include "engine/rx/Disposables.h"
#include "engine/render/Constraint.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle::TokenOperator {
class Token;
class Partner;
class Enemy;
class Familiar;
}  // namespace Zelt::App::Battle::TokenOperator

namespace Zelt::App::Battle::View {

inline constexpr float k_tokenSpriteSize = 240.0f;

// Plays a combatant's timelines on its model, one request at a time: a newer request cuts the
// playing one short. A name without timeline asset: a hop of the sprite that lasts PlaySeconds().
using TokenTimelineEventView = Direction::TokenTimelineEventView;

// On a model: moves it by an offset from its parent's origin, through a position constraint whose
// source is a point at that origin. Applied once, when the model is spawned.
class SpawnOffsetChanger final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    Engine::Vector3 Offset() const { return m_offset; }
    void SetOffset(Engine::Vector3 offset) { m_offset = offset; }
    void UpdatePosition();
    Engine::PositionConstraint* PositionConstraint() const { return m_positionConstraint.Get(); }
    Engine::Transform* AfterOffset() const { return m_afterOffset.Get(); }

private:
    Engine::Vector3 m_offset;
    Engine::Handle<Engine::Transform> m_afterOffset;
    Engine::Handle<Engine::PositionConstraint> m_positionConstraint;
};

class TokenModelSpawner {
public:
    // The model under parent: a sprite at the address, or at the fallback when the address names none.
    Engine::SceneNode& Spawn(const std::string& assetAddress, Engine::SceneNode& parent,
                             const std::string& fallbackSprite);
    // The sprite the last model loads.
    const std::string& PendingSprite() const { return m_pendingSprite; }

private:
    std::string m_pendingSprite;
};

class TokenViewBase : public Engine::Component, public Helper::IManageableView {
public:
    static constexpr bool kCloneable = false;

    const std::string& Guid() const override { return m_guid; }
    void SetMessage(Helper::CollectionReactionType messageType) override { m_message = messageType; }
    Helper::CollectionReactionType Message() const override { return m_message; }
    std::type_index ViewType() const { return m_viewType; }
    Engine::SceneNode* ModelObject() const { return m_model.Get(); }
    Engine::Transform* ShowPosition() const;
    TokenTimelineEventView* TimelineEventView() const { return m_timeline.Get(); }
    Direction::TokenAnimEventView* AnimEventView() const { return m_anim.Get(); }
    // The model's camera target point, radius and priority.
    Direction::TokenVircamTargetGroupView* VircamTargetGroupView() const { return m_vircamTarget.Get(); }
    int IncrementShowStatusCount() { return m_showStatusCount++; }
    void DecrementShowStatusCount() { --m_showStatusCount; }
    // The idle look: the sprite untinted.
    virtual void PlayIdle();
    // What the flat panel under the sprite shows.
    std::string LabelText() const;
    // Whether that panel shows at all.
    bool IsLabelShown() const;

    // An effect of a group at this view, not awaited: the effect of its row, and a short tint of the sprite.
    using EffectEvent = std::tuple<std::string, int>;
    void CreateEffect(const std::string& groupId, int index);
    // A lasting effect of a group, on or off: the effect of its row at the model.
    void SwitchEffect(const std::string& groupId, int index, bool isOn);
    bool IsEffectOn(const std::string& groupId) const;
    // Every effect created at this view, in order.
    Engine::Observable<EffectEvent> OnEffectAsObservable() const { return m_onEffect.AsObservable(); }

    // Not awaited by anyone but the field view's spawn.
    Engine::Task<> Setup(TokenOperator::Token& token, std::string modelAssetAddress,
                         std::string fallbackSprite, TokenModelSpawner& tokenModelSpawner);

protected:
    void OnDestroy() override { m_disposables.Dispose(); }
    Engine::CompositeDisposable m_disposables;

private:
    // The looks that follow the combatant's health and status effects.
    void SubscribeStatusReactions(TokenOperator::Token& token);

    std::string m_guid;
    Helper::CollectionReactionType m_message = Helper::CollectionReactionType::Invalid;
    std::type_index m_viewType = typeid(TokenOperator::Token);
    Engine::Handle<Engine::SceneNode> m_model;
    Engine::Handle<TokenTimelineEventView> m_timeline;
    Engine::Handle<Direction::TokenAnimEventView> m_anim;
    Engine::Handle<Direction::TokenVircamTargetGroupView> m_vircamTarget;
    Engine::Handle<Engine::Ui::Text> m_label;
    std::string m_name;
    int m_showStatusCount = 0;
    std::unordered_map<std::string, bool> m_lastingEffects;
    Engine::Subject<EffectEvent> m_onEffect;
};

class PartnerView final : public TokenViewBase {
public:
    static int HashHealth();
    static int HashHealthPercent();
    static int HashIsCardSelectable();
    static int HashCardSelectIdle();
    static int HashDamage();
    static int HashIdle();
    // What the partner's animator carries when its model brings none: the parameters above and an
    // idle state.
    static std::shared_ptr<const Engine::AnimatorAsset> FlatAnimatorAsset();

    // The model's animator follows the partner's health and the hand's selection, and a rise of the
    // battle's energy plays its effect at this view; all of it ends with this view's object.
    // Without a battle (manageable none) only the health is followed.
    Engine::Task<> Setup(TokenOperator::Partner& partner, TokenModelSpawner& tokenModelSpawner,
                         IManageableBattleAction* manageable);
    void PlayIdle() override;
    void PlayCardSelectIdle();
    void ResetDamageTrigger();
};

class EnemyView final : public TokenViewBase {
public:
    Engine::Task<> Setup(TokenOperator::Enemy& enemy, TokenModelSpawner& tokenModelSpawner);
    Engine::Transform* HUDPosition() const { return ShowPosition(); }
};

class FamiliarView final : public TokenViewBase {
public:
    Engine::Task<> Setup(TokenOperator::Familiar& familiar, TokenModelSpawner& tokenModelSpawner);
};

// One arrangement of enemy points; its name is its node's name.
class EnemySpawnLayout final : public Engine::Component {
public:
    void SetPoints(std::vector<Engine::SceneNode*> points);
    const std::string& SpawnLayoutName();
    Engine::SceneNode& GetPoint(int index) const;

private:
    std::vector<Engine::Handle<Engine::SceneNode>> m_enemySpawnPoints;
    std::string m_cachedSpawnLayoutName;
};

class EnemySpawnLayoutGroup final : public Engine::Component {
public:
    void Setup(const std::string& spawnLayoutName);
    Engine::SceneNode& GetPoint(int pointIndex);
    EnemySpawnLayout* CurrentLayout() const { return m_current.Get(); }

private:
    std::vector<EnemySpawnLayout*> Layouts() const;
    Engine::Handle<EnemySpawnLayout> m_current;
};

class FamiliarSpawnLayout final : public Engine::Component {
public:
    void SetPoints(std::vector<Engine::SceneNode*> points);
    // A free point from index on, up to index 2; a full layout warns and gives the last point searched.
    Engine::SceneNode& GetPoint(int index) const;

private:
    std::vector<Engine::Handle<Engine::SceneNode>> m_familiarSpawnPoints;
};

class PartnerSpawner {
public:
    static constexpr const char* k_assetAddress = "Token/Partner";
    explicit PartnerSpawner(Engine::SceneNode& spawnPoint) : m_spawnPoint(&spawnPoint) {}
    PartnerView& Spawn();

private:
    Engine::Handle<Engine::SceneNode> m_spawnPoint;
};

class EnemySpawner final : public Helper::IViewInitializable {
public:
    static constexpr const char* k_assetAddress = "Token/Enemy";
    explicit EnemySpawner(EnemySpawnLayoutGroup& group) : m_group(&group) {}
    ~EnemySpawner() override { m_disposables->Dispose(); }
    void Setup(IManageableBattleAction& manageable) override;
    EnemyView& Spawn(int pointIndex, const std::string& effectId);

private:
    Engine::Handle<EnemySpawnLayoutGroup> m_group;
    std::shared_ptr<Engine::CompositeDisposable> m_disposables =
        std::make_shared<Engine::CompositeDisposable>();
};

class FamiliarSpawner {
public:
    static constexpr const char* k_assetAddress = "Token/Familiar";
    explicit FamiliarSpawner(FamiliarSpawnLayout& layout) : m_layout(&layout) {}
    FamiliarView& Spawn(int pointIndex);

private:
    Engine::Handle<FamiliarSpawnLayout> m_layout;
};

// A centred rectangle under parent (canvas coordinates, y up).
// Where the four enemies stand on the flat field (canvas x): apart enough that their target halos stay
// separate and the last one clear of the screen's edge.
inline constexpr float k_enemySlotX[4] = {-150.0f, 140.0f, 430.0f, 720.0f};
// The familiars' field points (canvas units from the centre, y up) and the scale they are drawn at.
inline constexpr Engine::Vector2 k_familiarPoints[3] = {{-385.0f, 150.0f}, {-600.0f, 395.0f}, {-385.0f, 360.0f}};
inline constexpr float k_familiarScale = 0.6f;

Engine::SceneNode& PlaceUi(const std::string& name, Engine::SceneNode& parent, Engine::Vector2 position,
                           Engine::Vector2 size);
// Makes node fill its parent.
Engine::SceneNode& Stretch(Engine::SceneNode& node);
// A new node under parent that fills it.
Engine::SceneNode& Stretched(const std::string& name, Engine::SceneNode& parent);

}  // namespace Zelt::App::Battle::View
