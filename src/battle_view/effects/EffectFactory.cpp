/*
 * Creates effect instances below a node, waits out their lifetimes and releases them. The
 * row-based calls first resolve the asset address and the link node, then use the address-based
 * ones. Removal finds an instance by the address stored in its effect data among the direct
 * children, so it must be given the node the effect was created on. An instance can vanish while
 * its creation task waits, which is why the task holds a handle.
 */
#include "battle_view/effects/EffectFactory.h"

#include "battle/tokens/helper/MstFinders.h"
#include "battle_view/effects/EffectAssets.h"
#include "battle_view/effects/EffectData.h"
#include "core/util/TransformDeepChildExtension.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Effects {

void EffectFactory::AwakeChild() { EffectAssets::EnsureRegistered(); }

// The address is a copy because it is used again after the load. The target is touched only before
// the first co_await, as it may be gone afterwards.
Engine::Task<> EffectFactory::CreateEffect(std::string address, Engine::SceneNode& target) {
    if (address.empty()) co_return;
    EffectAssets::EnsureRegistered();
    Engine::Task<Engine::Handle<Engine::SceneNode>> made =
        Engine::Stowage::InstantiateAsync(address, &target, {.worldPositionStays = false}, target.DestroyToken());
    Engine::Handle<Engine::SceneNode> instance = co_await std::move(made);
    if (!instance) {
        Engine::Log::Error("EffectFactory:cannot load '" + address + "'");
        co_return;
    }
    auto* data = instance->GetComponent<EffectDataBase>();
    if (!data) {
        // Untagged it could never be removed or timed: it goes at once.
        Engine::Log::Error("EffectFactory:'" + address + "' has no effect data on its root; it is released.");
        Engine::Stowage::ReleaseInstance(*instance);
        co_return;
    }
    // RemoveEffect matches on this tag, so it can find the instance only from here on.
    data->SetID(address);
    const float duration = data->Duration();
    // Lifetime 0: the instance is a child of the target and goes with it.
    if (duration == 0.0f) co_return;
    // This wait is bound to the factory's life, whereas the load above is bound to the target's.
    Engine::FrameWait wait = Engine::Delay(duration, DestroyToken());
    co_await std::move(wait);
    // Removed meanwhile: already released.
    if (instance) Engine::Stowage::ReleaseInstance(*instance);
}

Engine::Task<> EffectFactory::CreateEffect(std::string_view groupId, int index, Engine::SceneNode& target) {
    auto row = Helper::MstEffectFinder::GetEffect(groupId, index);
    // An unknown row yields a finished task, so callers can await the result without a check.
    if (!row) return Engine::Task<>::Completed();
    return CreateEffect(row->AssetAddress().Str(), GetLinkNode(row->LinkNodeName().Str(), target));
}

void EffectFactory::RemoveEffect(std::string_view address, Engine::SceneNode& target) {
    auto* data = GetEffectDataOnTarget(address, target);
    if (!data) {
        Engine::Log::Warning("RemoveEffect:cannot find '" + std::string(address) + "' on '" + target.Name() + "");
        return;
    }
    Engine::Destroy(data->GetNode());
}

void EffectFactory::SwitchEffect(std::string_view groupId, int index, Engine::SceneNode& target, bool enable) {
    auto row = Helper::MstEffectFinder::GetEffect(groupId, index);
    if (!row) return;
    auto& link = GetLinkNode(row->LinkNodeName().Str(), target);
    if (enable) {
        CreateEffect(row->AssetAddress().Str(), link).Forget();
    } else {
        RemoveEffect(row->AssetAddress().Str(), link);
    }
}

std::string EffectFactory::GetEffectAddress(std::string_view groupId, int index) {
    return Helper::MstEffectFinder::GetEffectAddress(groupId, index);
}

// Creating and removing both resolve the link here, so an effect that fell back to the root is
// also looked for on the root.
Engine::SceneNode& EffectFactory::GetLinkNode(std::string_view nodeName, Engine::SceneNode& root) {
    if (auto* found = ZeltKit::TransformDeepChildExtension::FindDeepChild(root.GetTransform(), nodeName))
        return found->GetNode();
    Engine::Log::Error("GetLinkNode:cannot find node '" + std::string(nodeName) + "' on '" + root.Name() + "'");
    return root;
}

EffectDataBase* EffectFactory::GetEffectDataOnTarget(std::string_view address, Engine::SceneNode& target) {
    auto& transform = target.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        auto& child = transform.GetChild(i).GetNode();
        // A child marked for destruction can still be listed; skipping it lets two removals in a
        // row take two instances with the same address.
        if (child.IsMarkedForDestroy()) continue;
        if (auto* data = child.GetComponent<EffectDataBase>(); data && data->ID() == address) return data;
    }
    return nullptr;
}

}  // namespace Zelt::App::Battle::Effects
