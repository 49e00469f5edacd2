#pragma once
// EffectFactory: puts short effects on scene nodes, by master group and index (the row's asset at the
// row's link node below the target) or by asset address, tags each instance with its address and
// releases it when its lifetime ends (0: with the node it hangs on). It keeps no list: the scene graph
// is the record. One per scene, reached through its singleton.

#include <string>
#include <string_view>

#include "core/util/SingletonActor.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::Effects {

class EffectDataBase;

class EffectFactory final : public ZeltKit::SingletonActor<EffectFactory> {
public:
    static constexpr const char* k_energyUp = "Effect/ef_energyUP1.prefab";
    static constexpr const char* k_enemySelection = "Effect/ef_battle_target1.prefab";

    // Completes once the instance exists and its release is arranged (a timed one: once released), at
    // once for an empty address.
    Engine::Task<> CreateEffect(std::string address, Engine::SceneNode& target);
    Engine::Task<> CreateEffect(std::string_view groupId, int index, Engine::SceneNode& target);
    // Destroys the first direct child of target tagged with the address; grandchildren are not searched.
    void RemoveEffect(std::string_view address, Engine::SceneNode& target);
    // Turns an effect of a row on (a new instance each time, not awaited) or off (one instance).
    void SwitchEffect(std::string_view groupId, int index, Engine::SceneNode& target, bool enable);

    static std::string GetEffectAddress(std::string_view groupId, int index);
    // The descendant named nodeName (depth first, the root not compared), else the root (logged).
    static Engine::SceneNode& GetLinkNode(std::string_view nodeName, Engine::SceneNode& root);
    static EffectDataBase* GetEffectDataOnTarget(std::string_view address, Engine::SceneNode& target);

protected:
    void AwakeChild() override;
};

}  // namespace Zelt::App::Battle::Effects
