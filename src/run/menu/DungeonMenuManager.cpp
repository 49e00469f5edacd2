/*
 * Loads the menu canvas on demand, keeps it alive across scene loads and ties its lifetime to
 * scene-change notices. LoadMenuTask instantiates the blueprint and makes it persistent. Awake
 * lends the battle the address of the view list and subscribes to scene changes; OnDestroy undoes
 * both.
 */
#include "run/menu/DungeonMenuManager.h"

#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "battle/scene/MenuBattleViews.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Lifecycle.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scenes.h"
#include "run/menu/MenuTemplates.h"

namespace Zelt::App::DungeonMenu {

using namespace Engine;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

// Inactive nodes count too, so a hidden canvas is still found and not loaded a second time.
DungeonMenuManager* DungeonMenuManager::Find() { return FindFirst<DungeonMenuManager>(IncludeInactive::Yes); }

Task<> DungeonMenuManager::LoadMenuTask() {
    if (Find()) co_return;
    MenuTemplates::Register();
    auto make = Stowage::InstantiateAsync(k_blueprintAddress);
    Handle<SceneNode> node = co_await make;
    // A failed load ends quietly without a menu; Find then still returns null, so a later call
    // tries again.
    if (!node) co_return;
    node->SetName(k_canvasName);
    Scenes::MakePersistent(*node);
}

void DungeonMenuManager::SetViewObjects(std::vector<SceneNode*> nodes) {
    // Refills the same vector, whose address Awake lent out, so a second call replaces the earlier
    // list.
    m_sceneViewObjects.clear();
    for (SceneNode* node : nodes) m_sceneViewObjects.emplace_back(node);
}

void DungeonMenuManager::Awake() {
    Battle::View::Helper::MenuBattleViews::SetSceneViewObjects(&m_sceneViewObjects);
    Handle<SceneNode> root(&GetNode());
    // Leaving the run's scenes ends the menu with them.
    m_sceneChange = MessageBroker::Default()
                        .Receive<SceneTransitionManager::StartSceneChangeNotice>()
                        .Where([](const SceneTransitionManager::StartSceneChangeNotice& notice) {
                            return !SceneName::IsInGameScene(notice.To);
                        })
                        .Subscribe([root](const SceneTransitionManager::StartSceneChangeNotice&) {
                            if (SceneNode* canvas = root.Get()) Destroy(*canvas);
                        });
}

void DungeonMenuManager::OnDestroy() {
    m_sceneChange.Dispose();
    // Withdrawn here because the vector dies with this component.
    Battle::View::Helper::MenuBattleViews::SetSceneViewObjects(nullptr);
}

}  // namespace Zelt::App::DungeonMenu
