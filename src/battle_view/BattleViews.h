#pragma once
// The battle's real views on one canvas in the battle scene: the field with the combatants, the hand
// of cards and the draw into it. Each handle stream has one owner: these views take theirs, and the
// headless view set keeps completing the streams no view here plays yet.

#include <memory>

#include "battle/view/HeadlessViewSet.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleEffectViews.h"
#include "battle_view/CardEffectViewSet.h"
#include "battle_view/CardHandView.h"
#include "battle_view/DeckTopView.h"
#include "battle_view/FieldView.h"
#include "battle_view/HandSideViews.h"
#include "battle_view/PlatformView.h"
#include "battle_view/StatusViews.h"
#include "battle_view/TokenViews.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/ClipDirectorView.h"
#include "battle_view/direction/CameraTimelineSpawner.h"
#include "battle_view/direction/FlatCameraRig.h"
#include "battle_view/direction/FocusCameras.h"
#include "battle_view/direction/SoundView.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::View {

// Hands each combatant view the field registers or removes to the camera's managed target groups, with
// the model's camera target and the combatant's side.
class CameraTargetFeed final : public Helper::ManagedView<TokenViewBase>::Subscriber {
public:
    explicit CameraTargetFeed(Direction::VircamTargetGroupManagedView* groups) : m_groups(groups) {}

protected:
    void SetupView(IManageableBattleAction&) override {}
    void OnAddView(TokenViewBase* view) override;
    void OnRemovedView(TokenViewBase* view) override;

private:
    Engine::Handle<Direction::VircamTargetGroupManagedView> m_groups;
};

class BattleViewSet final : public Helper::IViewInitializable {
public:
    // The streams these views own.
    static constexpr HandleStream k_ownedStreams[] = {
        HandleStream::PartnerSpawn,     HandleStream::EnemySpawn,     HandleStream::FamiliarSpawn,
        HandleStream::TokenReaction,    HandleStream::TokenEffect,    HandleStream::CardDraw,
        HandleStream::DeckToHand,       HandleStream::CardToCemetery, HandleStream::CardToExclude,
        HandleStream::CardToAssignment, HandleStream::CardToDeck,     HandleStream::CardUsingStart,
        HandleStream::LoadTimeline,     HandleStream::ExecuteTimeline, HandleStream::ResultTimeline,
        HandleStream::PrepareCard,
    };

    // Toasts (a commission cleared, why a card cannot be played) stand in the strip along the top, above
    // the intents over the combatants' heads, between the charm and gold corner and the saving mark:
    // over the figures, a band hid all the enemies for three seconds.
    static constexpr Engine::Vector2 k_toastPosition{72.0f, 458.0f};

    // Builds the canvas and the views under parent (none: the active scene's root).
    explicit BattleViewSet(Engine::SceneNode* parent = nullptr);
    ~BattleViewSet() override;

    // Field, hand, draw, then the headless set for the rest, in that order.
    void Setup(IManageableBattleAction& manageable) override;

    FieldView* Field() const { return m_field.Get(); }
    CardHandView* Hand() const { return m_hand.Get(); }
    BattleEffectViews* Effects() const { return m_effects.get(); }
    HeadlessViewSet& Headless() { return *m_headless; }
    CardEffectViewSet* CardEffects() const { return m_cardEffects.get(); }
    Engine::SceneNode* Canvas() const { return m_canvas.Get(); }
    StatusViewSet* Status() const { return m_status.get(); }
    HandSideViews* HandSide() const { return m_handSide.get(); }
    Direction::CameraTimelineSpawner* Spawner() const { return m_spawner.Get(); }
    Direction::ClipDirectorView* Director() const { return m_director.Get(); }
    Direction::FlatCameraRig* CameraRig() const { return m_cameraRig.Get(); }
    Direction::SoundView* Sound() const { return m_sound.Get(); }

private:
    void BuildDirection(Engine::SceneNode& canvas, FieldView& field);

    Engine::Handle<Engine::SceneNode> m_canvas;
    PlatformView m_platform;
    Engine::Handle<FieldView> m_field;
    Engine::Handle<CardHandView> m_hand;
    std::unique_ptr<HandSideViews> m_handSide;
    std::unique_ptr<CardEffectViewSet> m_cardEffects;
    std::unique_ptr<StatusViewSet> m_status;
    Engine::Handle<DeckTopView> m_deckTop;
    std::unique_ptr<HeadlessViewSet> m_headless;
    std::unique_ptr<BattleEffectViews> m_effects;
    Engine::Handle<Direction::CameraTimelineSpawner> m_spawner;
    Engine::Handle<Direction::ClipDirectorView> m_director;
    Engine::Handle<Direction::FlatCameraRig> m_cameraRig;
    Engine::Handle<Direction::SoundView> m_sound;
    Engine::Handle<Direction::StatusFocusedCameraView> m_statusCamera;
    std::unique_ptr<CameraTargetFeed> m_cameraTargets;
    class DirectorAdapters;
    std::shared_ptr<DirectorAdapters> m_directorAdapters;
};

// Makes every battle scene show its battle with these views (in a window and headless alike);
// Uninstall goes back to the headless view set.
void InstallBattleViews();
void UninstallBattleViews();

}  // namespace Zelt::App::Battle::View
