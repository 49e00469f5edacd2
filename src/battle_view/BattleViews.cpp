#include "battle_view/BattleViews.h"

#include <typeindex>
#include <typeinfo>

#include "app/scenes/StagePoseTrack.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/scene/BattleProc.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "battle_view/BattleStage.h"
#include "battle_view/TokenViews.h"
#include "battle_view/effects/EffectFactory.h"
#include "battle_view/effects/ScreenPasses.h"
#include "engine/render/Camera.h"
#include "engine/rx/MessageBroker.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "sound_settings/sound/ContentTimelines.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/panels/NotificationUI.h"

namespace Zelt::App::Battle::View {

namespace {

constexpr int k_battleRendererIndex = 1;

// An empty point of the flat field (canvas units from the centre, y up).
Engine::SceneNode& Point(const char* name, Engine::SceneNode& parent, Engine::Vector2 at) {
    return PlaceUi(name, parent, at, {10.0f, 10.0f});
}

}  // namespace

BattleViewSet::BattleViewSet(Engine::SceneNode* parent) {
    UI::FaceTemplates::Register();
    auto& canvas = Stretch(Engine::SceneNode::CreateUi("BattleViews", parent));
    canvas.AddComponent<Engine::Ui::Canvas>();
    canvas.AddComponent<Effects::EffectFactory>();
    // The battle's own camera sees no world object and clears nothing: its renderer lays the corner
    // flare over the stage, which is drawn on a backdrop canvas, and under the field, the panels and
    // the menus. Its outline stays clear (alpha 0): it finds edges by brightness, and over a field drawn
    // on canvases it speckled every text.
    auto& camera = Engine::SceneNode::Create("BattleEffectsCamera", parent).AddComponent<Engine::Camera>();
    camera.SetClearFlags(Engine::CameraClearFlags::Nothing);
    camera.SetCullingMask(0);
    camera.SetRendererIndex(k_battleRendererIndex);
    auto& passes = canvas.AddComponent<Effects::ScreenPassVolume>();
    passes.m_rendererIndex = k_battleRendererIndex;
    passes.Outline().m_passEvent = Engine::RenderPassEvent::AfterBackdrop;
    passes.Outline().m_outlineColor = Engine::Color(0.04f, 0.04f, 0.08f, 0.0f);
    passes.Outline().m_outlineWidth = 1.0f;
    passes.Outline().m_threshold = 3.0f;
    passes.FlarePara().m_passEvent = Engine::RenderPassEvent::AfterBackdrop;
    passes.FlarePara().m_flareColor = Engine::Color(1.0f, 0.92156863f, 0.015686275f, 0.30f);
    passes.FlarePara().m_paraColor = Engine::Color(0.1f, 0.25f, 1.0f, 0.25f);
    m_sound = Engine::Handle<Direction::SoundView>(&canvas.AddComponent<Direction::SoundView>());
    m_canvas = &canvas;
    // The battle's stage shows through: the scene draws it behind this canvas.
    auto& ground =
        PlaceUi("Ground", canvas, {0.0f, 40.0f}, {1920.0f, 12.0f}).AddComponent<Engine::Ui::Image>();
    ground.SetColor(Engine::Color(0.24f, 0.30f, 0.26f, 1.0f));
    ground.SetRaycastTarget(false);

    // The field: the partner on the left, the enemies' slots on the right, the familiars above.
    auto& fieldNode = Stretch(Engine::SceneNode::CreateUi("FieldView", &canvas));
    auto& partnerPoint = Point("PartnerSpawnPoint", fieldNode, {-600.0f, 190.0f});
    auto& groupNode = Stretch(Engine::SceneNode::CreateUi("EnemySpawnLayoutGroup", &fieldNode));
    auto& group = groupNode.AddComponent<EnemySpawnLayoutGroup>();
    auto& layoutNode = Stretch(Engine::SceneNode::CreateUi("Default", &groupNode));
    std::vector<Engine::SceneNode*> enemyPoints;
    for (int i = 0; i < 4; ++i)
        enemyPoints.push_back(
            &Point(("EnemyPoint" + std::to_string(i)).c_str(), layoutNode, {k_enemySlotX[i], 190.0f}));
    layoutNode.AddComponent<EnemySpawnLayout>().SetPoints(enemyPoints);
    auto& familiarNode = Stretch(Engine::SceneNode::CreateUi("FamiliarSpawnLayout", &fieldNode));
    // Familiars stand small beside and above the partner: clear of the Charms and Special Cards buttons
    // at the top left and of the first enemy.
    std::vector<Engine::SceneNode*> familiarPoints{&Point("FamiliarPoint0", familiarNode, k_familiarPoints[0]),
                                                   &Point("FamiliarPoint1", familiarNode, k_familiarPoints[1]),
                                                   &Point("FamiliarPoint2", familiarNode, k_familiarPoints[2])};
    for (auto* point : familiarPoints)
        point->GetTransform().SetLocalScale({k_familiarScale, k_familiarScale, 1.0f});
    auto& familiarLayout = familiarNode.AddComponent<FamiliarSpawnLayout>();
    familiarLayout.SetPoints(familiarPoints);
    auto& field = fieldNode.AddComponent<FieldView>();
    field.SetParts({&partnerPoint, &group, &familiarLayout});
    m_field = &field;
    m_status = AddStatusViews(canvas, &field);
    BuildDirection(canvas, field);

    // The hand along the bottom edge, with the piles' points at its sides.
    auto& handNode = Stretch(Engine::SceneNode::CreateUi("CardHandView", &canvas));
    // The raised card stands on the rectangle's bottom: it reaches down near the screen's edge, so that
    // the raised card, its frame included, stays below the status panels and their badges.
    auto& root = PlaceUi("HandRoot", handNode, {0.0f, -330.0f}, {1300.0f, 380.0f});
    auto& spawnerNode = PlaceUi("CardSpawner", handNode, {0.0f, -900.0f}, {10.0f, 10.0f});
    auto& spawner = spawnerNode.AddComponent<CardSpawner>();
    auto& hand = handNode.AddComponent<CardHandView>();
    hand.SetParts({root.GetRectTransform(), &spawner, nullptr, &CardHandView::BuildCancelButton(handNode, {820.0f, -88.0f})});
    m_hand = &hand;
    m_headless = std::make_unique<HeadlessViewSet>();
    for (HandleStream stream : k_ownedStreams) m_headless->LeaveTo(stream);
    for (HandleStream stream : CardEffectViewSet::k_ownedStreams) m_headless->LeaveTo(stream);
    m_handSide = AddHandSideViews(canvas, hand, *m_headless);
    hand.SetHandSelectView(m_handSide->HandSelect());
    m_cardEffects = std::make_unique<CardEffectViewSet>(canvas, hand, *m_handSide->Deck(), *m_handSide->Cemetery(),
                                                        m_handSide->Effect());
    hand.SetFlights({m_cardEffects->Effect(), m_handSide->Cemetery(), m_handSide->Exclude(), m_handSide->Assignment(),
                     m_handSide->Deck()});
    m_cardEffects->FollowPileViews(m_handSide->Deck(), m_handSide->Cemetery(), m_handSide->Exclude());
    m_effects = AddBattleEffectViews(canvas, *m_headless);
    // The result goes on once both its banner and its voice are over, whichever ends last; without
    // this a lost battle, or one with no reward, left its banner up for about half a second.
    if (auto* sound = m_sound.Get()) {
        const Engine::Handle<TelopViewBase> clear(m_effects->ClearTelop());
        const Engine::Handle<TelopViewBase> gameOver(m_effects->GameOverTelop());
        sound->SetResultHold([clear, gameOver] {
            return (clear && clear->IsPlayingIn()) || (gameOver && gameOver->IsPlayingIn());
        });
        m_effects->SetResultVoicePending([sound = m_sound] { return sound && sound->WaitsForResultVoice(); });
    }
    m_deckTop = &DeckTopView::Build(canvas, hand.CancelButton());
    // Over everything: the commentary that explains a selected combatant's intent and status badges.
    auto& commentary = UI::FaceTemplates::BuildCommentaryPanel(Engine::SceneNode::CreateUi("CommentaryPanel", &canvas));
    // It explains what the pointer is over, so it never takes the pointer from the combatants under it.
    for (const char* column : {"CommentaryArea/Column1", "CommentaryArea/Column2"})
        if (auto* node = commentary.GetTransform().Find(column))
            node->GetNode().AddComponent<Engine::Ui::CanvasGroup>().SetBlocksRaycasts(false);
}

void CameraTargetFeed::OnAddView(TokenViewBase* view) {
    Subscriber::OnAddView(view);
    auto* groups = m_groups.Get();
    if (!groups || !view) return;
    Direction::TargetEntry entry;
    entry.guid = view->Guid();
    entry.kind = view->ViewType() == std::type_index(typeid(TokenOperator::Enemy))     ? Direction::TargetKind::Enemy
                 : view->ViewType() == std::type_index(typeid(TokenOperator::Partner)) ? Direction::TargetKind::Partner
                                                                                        : Direction::TargetKind::Familiar;
    entry.target = Engine::Handle<Direction::TokenVircamTargetGroupView>(view->VircamTargetGroupView());
    groups->OnAddView(std::move(entry));
}

void CameraTargetFeed::OnRemovedView(TokenViewBase* view) {
    Subscriber::OnRemovedView(view);
    if (auto* groups = m_groups.Get(); groups && view) groups->OnRemovedView(view->Guid());
}

// The camera director of a reaction's origin, as the field pauses and resumes it.
class BattleViewSet::DirectorAdapters {
public:
    class Adapter final : public ITimelineDirector {
    public:
        explicit Adapter(Engine::ClipDirector* director) : m_director(director) {}
        void Pause() override {
            if (auto* d = m_director.Get()) d->Pause();
        }
        void Resume() override {
            if (auto* d = m_director.Get()) d->Resume();
        }
        float DurationSec() const override {
            auto* d = m_director.Get();
            return d ? static_cast<float>(d->Duration()) : 0.0f;
        }
        Engine::PlayableRef Playable() override {
            auto* d = m_director.Get();
            return d ? d->Playable() : Engine::PlayableRef{};
        }

    private:
        Engine::Handle<Engine::ClipDirector> m_director;
    };
    ITimelineDirector* Find(Direction::CameraTimelineSpawner* spawner, TokenOperator::PlayableHandle origin) {
        auto* director = spawner ? spawner->FindDirector(origin) : nullptr;
        if (!director) return nullptr;
        auto& adapter = m_adapters[director];
        if (!adapter) adapter = std::make_unique<Adapter>(director);
        return adapter.get();
    }

private:
    std::map<const Engine::ClipDirector*, std::unique_ptr<Adapter>> m_adapters;
};

void BattleViewSet::BuildDirection(Engine::SceneNode& canvas, FieldView& field) {
    Direction::RegisterDirectionMarkers();
    // The combatants' timelines move their models through pose tracks.
    SceneManagement::RegisterStagePoseTrack();
    // Nothing of the direction but the cameras in the field's space is drawn: it stands beside the
    // canvas, so that the pointer's hit test, which walks the canvas every frame, never visits it.
    auto& direction = Engine::SceneNode::Create("BattleDirection", canvas.Parent());
    static_assert(Direction::FlatCameraRig::k_figureRadius == k_tokenSpriteSize * 0.5f,
                  "the enemy shot's lean stands on the figures' feet");
    auto& rig = Direction::FlatCameraRig::Build(direction, field.GetNode());
    m_cameraRig = Engine::Handle<Direction::FlatCameraRig>(&rig);
    m_cameraTargets = std::make_unique<CameraTargetFeed>(rig.GetParts().groups);
    auto& spawner = Engine::SceneNode::Create("CameraTimelineSpawner", &direction).AddComponent<Direction::CameraTimelineSpawner>();
    m_spawner = Engine::Handle<Direction::CameraTimelineSpawner>(&spawner);
    auto& director = Engine::SceneNode::Create("ClipDirectorView", &direction).AddComponent<Direction::ClipDirectorView>();
    m_director = Engine::Handle<Direction::ClipDirectorView>(&director);
    // The cut-in card: hidden until a card-use timeline shows it; it never takes the pointer.
    auto& cutin = Engine::SceneNode::CreateUi(Direction::ClipDirectorView::k_cutinCardNodeName, &canvas);
    director.SetCutinCard(&UI::FaceTemplates::BuildCardFace(cutin));
    // Between the partner and the first enemy, clear of their plates and the boss's title.
    cutin.GetRectTransform()->SetAnchoredPosition({-375.0f, 215.0f});
    cutin.AddComponent<Engine::Ui::CanvasGroup>().SetBlocksRaycasts(false);
    cutin.SetActive(false);
    const Engine::Handle<FieldView> fieldHandle(&field);
    director.SetParts(&spawner, rig.GetParts().targets,
                      [fieldHandle](const std::string& guid) -> Direction::TokenVircamTargetGroupView* {
                          auto* f = fieldHandle.Get();
                          TokenViewBase* view = nullptr;
                          if (!f || !f->TryGetView(guid, view) || !view) return nullptr;
                          auto* model = view->ModelObject();
                          auto& node = model ? *model : view->GetNode();
                          if (auto* target = node.GetComponent<Direction::TokenVircamTargetGroupView>()) return target;
                          auto& target = node.AddComponent<Direction::TokenVircamTargetGroupView>();
                          target.SetRadius(k_tokenSpriteSize * 0.5f);
                          return &target;
                      });
    m_directorAdapters = std::make_shared<DirectorAdapters>();
    field.SetDirectorLookup([adapters = m_directorAdapters, spawnerHandle = m_spawner](TokenOperator::PlayableHandle origin) {
        return adapters->Find(spawnerHandle.Get(), origin);
    });
    if (auto* layout = m_status->Layout()) layout->FocusCamera().SetCamera(rig.GetParts().focus);
    auto& status = Engine::SceneNode::Create("StatusFocusedCameraView", &direction).AddComponent<Direction::StatusFocusedCameraView>();
    m_statusCamera = Engine::Handle<Direction::StatusFocusedCameraView>(&status);
    status.SetParts(rig.GetParts().statusEnemy, rig.GetParts().statusPartner,
                    [fieldHandle](const std::string& guid) -> Direction::StatusFocusedCameraView::Target {
                        auto* f = fieldHandle.Get();
                        TokenViewBase* view = nullptr;
                        if (!f || !f->TryGetView(guid, view) || !view) return {};
                        return {&view->GetTransform(), dynamic_cast<EnemyView*>(view) != nullptr};
                    },
                    // The partner alone is framed no closer than an enemy, so her feet stay over her panel.
                    {Direction::FlatCameraRig::k_homeSize * 0.8f, Direction::FlatCameraRig::k_homeSize * 0.85f});
}

BattleViewSet::~BattleViewSet() {
    UI::NotificationUI::SetPlacement(std::nullopt);
    m_headless.reset();
    if (auto* hand = m_hand.Get()) hand->SetHandSelectView(nullptr);
    m_cardEffects.reset();
    m_handSide.reset();
    m_status.reset();
}

namespace {

// The battle's notices go to the notification panel, its commentary to the commentary panel, each
// while it exists.
class PanelPresentation final : public Helper::IBattlePresentation {
public:
    Engine::Task<> ShowNoticeTask(std::string icon, std::string text, float displayTime, std::string seID) override {
        Engine::Task<> show = UI::NotificationUI::ShowTask(std::move(icon), std::move(text), displayTime, std::move(seID));
        co_await std::move(show);
    }
    void OpenCommentary() override {
        if (auto* commentary = UI::CommentaryPanelController::TryInstance()) commentary->OpenCommentaryPanel();
    }
    void CloseCommentary() override {
        if (auto* commentary = UI::CommentaryPanelController::TryInstance()) {
            commentary->CleanUpCommentaryPanel();
            commentary->HideCommentaryPanel();
        }
    }
};

}  // namespace

namespace {
constexpr const char* k_hitRumbleTimeline = "Timeline/Rumble_BattleHit";
}  // namespace

void BattleViewSet::Setup(IManageableBattleAction& manageable) {
    manageable.SetPresentation(std::make_shared<PanelPresentation>());
    UI::NotificationUI::SetPlacement(k_toastPosition);
    manageable.BattleEndDisposables().Add(
        Engine::Disposable::Create([] { UI::NotificationUI::SetPlacement(std::nullopt); }));
    // The notices answer the HUD's requests too: a hide that names the communication panel (the
    // result's and a special card's hide of everything) takes the notice on screen down with the rest.
    manageable.BattleEndDisposables().Add(
        Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe([](const HUDChangeData& data) {
            if (data.IsShow() || !BattleEnumExtensions::HasHUDType(data.HUDType(), HUDType::Communication)) return;
            if (auto* toast = UI::NotificationUI::TryInstance()) toast->Dismiss();
        }));
    m_platform.Setup(manageable);
    // Before the field: it registers the combatants as they spawn.
    m_cameraTargets->Setup(manageable);
    if (auto* field = m_field.Get()) field->Setup(manageable);
    if (auto* spawner = m_spawner.Get()) spawner->Setup(manageable);
    if (auto* director = m_director.Get()) director->Setup(manageable);
    if (auto* sound = m_sound.Get()) sound->Setup(manageable);
    if (auto* status = m_statusCamera.Get()) status->Setup(manageable);
    m_status->Setup(manageable);
    if (auto* hand = m_hand.Get()) hand->Setup(manageable);
    m_handSide->Setup(manageable);
    m_cardEffects->Setup(manageable);
    m_effects->Setup(manageable);
    if (auto* deckTop = m_deckTop.Get()) deckTop->Setup(manageable);
    m_headless->Setup(manageable);
    // A hit that deals damage shakes the pad as its content timeline says.
    const Engine::Handle<Engine::SceneNode> canvas = m_canvas;
    manageable.BattleEndDisposables().Add(TokenOperator::Token::OnAnyDamagedAsObservable(manageable).Subscribe(
        [canvas](const TokenOperator::DamagedEvent& e) {
            const auto& result = std::get<2>(e);
            if (!result || result->Value() <= 0) return;
            if (auto* node = canvas.Get()) Sound::PlayTimelineOnceTask(*node, k_hitRumbleTimeline).Forget();
        }));
}

void InstallBattleViews() {
    BattleProc::SetStageFactory([](Engine::SceneNode& sceneRoot) { return std::make_shared<SceneBattleStage>(sceneRoot); });
    BattleProc::SetViewFactory([](BattleProc& proc) {
        std::vector<std::shared_ptr<Helper::IViewInitializable>> views;
        // The views live in the battle scene, beside the proc, and end with it.
        Engine::SceneNode* parent = proc.GetNode().Parent() ? proc.GetNode().Parent() : &proc.GetNode();
        views.push_back(std::make_shared<BattleViewSet>(parent));
        return views;
    });
}

void UninstallBattleViews() {
    BattleProc::SetViewFactory(nullptr);
    BattleProc::SetStageFactory(nullptr);
}

}  // namespace Zelt::App::Battle::View
