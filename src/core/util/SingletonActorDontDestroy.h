#pragma once
// SingletonActorDontDestroy<T>: one registered T component that survives scene loads, made on demand by
// Instance when no scene holds one. T does its start-up in AwakeChild and its clean-up in OnDestroyChild.

#include "core/util/TypeName.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"

namespace ZeltKit {

template <class T>
class SingletonActorDontDestroy : public Zelt::Engine::Component {
public:
    static bool IsInitialized() { return s_isInitialized && s_instance.Get() != nullptr; }
    // The registered T, taking the first T of a loaded scene or creating one when none is registered.
    static T* Instance() {
        Initialize();
        return s_instance.Get();
    }
    // The registered T or nullptr; never creates.
    static T* TryInstance() { return s_instance.Get(); }

protected:
    SingletonActorDontDestroy() = default;

    virtual void AwakeChild() = 0;
    // Runs for every destroyed T, duplicates included: it must not assume AwakeChild ran.
    virtual void OnDestroyChild() {}

    void Awake() final { RunCreationStep(); }
    void OnDestroy() final {
        OnDestroyChild();
        if (s_instance.Get() == Self()) {
            s_instance = nullptr;
            s_isInitialized = false;
        }
    }

private:
    T* Self() { return static_cast<T*>(this); }

    static void Initialize() {
        // The flag alone does not count: an instance registered while inactive and destroyed before it
        // ever woke leaves it set, and the type must still be able to get a new instance.
        if (IsInitialized()) return;
        // Only objects of loaded scenes are live instances; anything else (a template, a scene still being
        // built) must never be registered.
        for (T* candidate : Zelt::Engine::FindAll<T>(Zelt::Engine::IncludeInactive::Yes)) {
            if (candidate->GetNode().GetScene().IsLoaded()) {
                candidate->RunCreationStep();
                return;
            }
        }
        Zelt::Engine::SceneNode& node = Zelt::Engine::SceneNode::Create(TypeFullName<T>());
        // Awake registers it; inside a lifecycle batch it waits, so register now (Awake then does nothing).
        node.AddComponent<T>().RunCreationStep();
    }

    void RunCreationStep() {
        T* registered = s_instance.Get();
        if (!registered) {
            s_instance = Self();
            s_isInitialized = true;
            KeepAcrossSceneLoads();
            AwakeChild();
        } else if (registered != Self()) {
            Zelt::Engine::Log::Warning("Zelt.SingletonActorDontDestroy: There is already a " +
                                       TypeFullName<T>() + " in the scene");
        }
    }

    // Only a root can be moved to the persistent scene, so the object's root goes with it.
    void KeepAcrossSceneLoads() {
        Zelt::Engine::SceneNode* root = &GetNode();
        while (root->Parent()) root = root->Parent();
        if (!(root->GetScene() == Zelt::Engine::Scenes::Persistent()))
            Zelt::Engine::Scenes::MakePersistent(*root);
    }

    static inline Zelt::Engine::Handle<T> s_instance;
    static inline bool s_isInitialized = false;
};

}  // namespace ZeltKit
