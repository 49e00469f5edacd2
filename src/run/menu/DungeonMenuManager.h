#pragma once
// The owner of the in-run menu's canvas: loaded by the first in-run scene and kept across the changes
// between in-run scenes; a change towards any other scene destroys it. It lends the battle the canvas's
// battle views.

#include <vector>

#include "engine/rx/Disposables.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::DungeonMenu {

class DungeonMenuManager final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_blueprintAddress = "DungeonMenu/NewMenuCanvas";
    static constexpr const char* k_canvasName = "Menu Canvas";

    // Loads the canvas once; later calls find it.
    static Engine::Task<> LoadMenuTask();
    static DungeonMenuManager* Find();

    void SetPartnerStatusViewObject(Engine::SceneNode* node) { m_partnerStatusViewObject = node; }
    Engine::SceneNode* PartnerStatusViewObject() const { return m_partnerStatusViewObject.Get(); }
    void SetViewObjects(std::vector<Engine::SceneNode*> nodes);
    const std::vector<Engine::Handle<Engine::SceneNode>>& ViewObjects() const { return m_sceneViewObjects; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Handle<Engine::SceneNode> m_partnerStatusViewObject;
    std::vector<Engine::Handle<Engine::SceneNode>> m_sceneViewObjects;
    Engine::Subscription m_sceneChange;
};

}  // namespace Zelt::App::DungeonMenu
