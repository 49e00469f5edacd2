#pragma once
// The in-run menu's battle views as the battle scene meets them. While an in-run menu exists it lends
// its list of view objects (scene objects of its persistent canvas, in set-up order) here. The battle
// hands each object the context after its own views, and when the battle scene is destroyed it
// disconnects every object that holds battle subscriptions: the menu outlives the battle.

#include <vector>

#include "battle/view/ViewContract.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::View::Helper {

class MenuBattleViews {
public:
    using ViewObjects = std::vector<Engine::Handle<Engine::SceneNode>>;

    // The menu's list while it exists; none when it goes.
    static void SetSceneViewObjects(const ViewObjects* sceneViewObjects) { List() = sceneViewObjects; }
    static bool MenuExists() { return List() != nullptr; }

    // For each object, the first component that takes the context; objects without one are skipped.
    static void SetupViews(IManageableBattleAction& manageable) {
        if (!List()) return;
        const ViewObjects objects = *List();
        for (const auto& handle : objects) {
            auto* node = handle.Get();
            if (auto* view = node ? node->GetComponent<IViewInitializable>() : nullptr) view->Setup(manageable);
        }
    }
    // Only while a menu exists.
    static void DisconnectBattle() {
        if (!List()) return;
        const ViewObjects objects = *List();
        for (const auto& handle : objects) {
            auto* node = handle.Get();
            if (auto* disconnector = node ? node->GetComponent<IViewBattleDisconnector>() : nullptr)
                disconnector->DisconnectBattle();
        }
    }

private:
    static const ViewObjects*& List() {
        static const ViewObjects* list = nullptr;
        return list;
    }
};

}  // namespace Zelt::App::Battle::View::Helper
