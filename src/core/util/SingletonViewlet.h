#pragma once
// SingletonViewlet<T>: at most one registered T user-interface component, living with its scene.

#include "core/util/TypeName.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace ZeltKit {

template <class T>
class SingletonViewlet : public Zelt::Engine::Component {
public:
    // The registered T; when none, the first active T, registered. Logs a warning and gives nullptr when
    // there is none.
    static T* Instance() {
        if (T* live = s_instance.Get()) return live;
        T* found = Zelt::Engine::FindFirst<T>(Zelt::Engine::IncludeInactive::No);
        s_instance = found;
        if (!found) Zelt::Engine::Log::Warning(TypeFullName<T>() + "is nothing");
        return found;
    }

protected:
    SingletonViewlet() = default;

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

    void Awake() final {
        if (CheckInstance()) AwakeChild();
    }
    void OnDestroy() override {
        if (s_instance.Get() == Self()) s_instance = nullptr;
    }

private:
    T* Self() { return static_cast<T*>(this); }

    static inline Zelt::Engine::Handle<T> s_instance;
};

}  // namespace ZeltKit
