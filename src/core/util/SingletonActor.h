#pragma once
// SingletonActor<T>: at most one registered T component, living and dying with its scene. T derives
// from SingletonActor<T>, does its start-up in AwakeChild and its clean-up in OnDestroyChild.

#include "core/util/TypeName.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace ZeltKit {

template <class T>
class SingletonActor : public Zelt::Engine::Component {
public:
    // The registered T; when none, the first T of a loaded scene (inactive ones too), registered without
    // running its AwakeChild. Logs a warning and gives nullptr when there is none.
    static T* Instance() {
        if (T* live = s_instance.Get()) return live;
        for (T* candidate : Zelt::Engine::FindAll<T>(Zelt::Engine::IncludeInactive::Yes)) {
            if (candidate->GetNode().GetScene().IsLoaded()) {
                s_instance = candidate;
                return candidate;
            }
        }
        Zelt::Engine::Log::Warning("SingletonActor:cannot find " + TypeFullName<T>() + ".");
        return nullptr;
    }
    // The registered T or nullptr; never searches, never logs.
    static T* TryInstance() { return s_instance.Get(); }

protected:
    SingletonActor() = default;

    // Registers this object when none is; a duplicate removes its own component (the node stays).
    bool CheckInstance() {
        if (!s_instance.Get()) {
            s_instance = Self();
            return true;
        }
        if (Instance() == Self()) return true;
        Zelt::Engine::Destroy(*this);
        return false;
    }

    virtual void AwakeChild() = 0;
    // Runs for every destroyed T, rejected duplicates included: it must not assume AwakeChild ran.
    virtual void OnDestroyChild() {}

    void Awake() final {
        if (CheckInstance()) AwakeChild();
    }
    void OnDestroy() override {
        OnDestroyChild();
        if (s_instance.Get() == Self()) s_instance = nullptr;
    }

private:
    T* Self() { return static_cast<T*>(this); }

    static inline Zelt::Engine::Handle<T> s_instance;
};

}  // namespace ZeltKit
