#pragma once
// HandleRemapper: given to Component::RemapHandles after a clone, it maps objects of the original subtree
// to their copies. Handles to objects outside the subtree stay as they are.

#include <unordered_map>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace Zelt::Engine {

class HandleRemapper {
public:
    // The copy of an object of the cloned subtree, or nullptr for any other object.
    SceneObject* CopyOf(const SceneObject* original) const {
        auto it = m_copies.find(original);
        return it == m_copies.end() ? nullptr : it->second;
    }

    template <class T>
    void Remap(Handle<T>& handle) const {
        if (T* original = handle.Get()) {
            if (SceneObject* copy = CopyOf(original)) handle = Handle<T>(dynamic_cast<T*>(copy));
        }
    }
    template <class T>
    void Remap(T*& pointer) const {
        if (pointer) {
            if (SceneObject* copy = CopyOf(pointer)) pointer = dynamic_cast<T*>(copy);
        }
    }

private:
    friend class SceneNode;
    void Add(const SceneObject* original, SceneObject* copy) { m_copies.emplace(original, copy); }

    std::unordered_map<const SceneObject*, SceneObject*> m_copies;
};

}  // namespace Zelt::Engine
