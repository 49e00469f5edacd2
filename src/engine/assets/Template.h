#pragma once
// Template: an object template served by a C++ builder. Each instantiation builds a fresh subtree; the
// root's active flag, as the builder leaves it, decides whether Awake runs on placement. Under a parent
// with a RectTransform the root gets one too.

#include <functional>
#include <string>

#include "engine/assets/Asset.h"

namespace Zelt::Engine {

class SceneNode;

class Template : public Asset {
public:
    using Builder = std::function<void(SceneNode& root)>;

    Template(std::string rootName, Builder builder);

    // Builds under parent (nullptr: a root of the active scene). With worldPositionStays the root keeps
    // its world pose when placed, else it sits at the parent's origin in the parent's space. A builder
    // that throws leaves nothing behind (the root is marked for destruction) and the error propagates.
    SceneNode& Instantiate(SceneNode* parent = nullptr, bool worldPositionStays = false) const;

    const std::string& RootName() const { return m_rootName; }

private:
    std::string m_rootName;
    Builder m_builder;
};

}  // namespace Zelt::Engine
