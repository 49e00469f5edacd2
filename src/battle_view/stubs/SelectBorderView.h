#pragma once
// Stand-in for the selection frame until its own file lands: shows and hides the frame's node.

#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::View {

class SelectBorderView : public Engine::Component {
public:
    void Show() { GetNode().SetActive(true); }
    void Hide() { GetNode().SetActive(false); }
    bool IsShow() const { return GetNode().ActiveSelf(); }
};

}  // namespace Zelt::App::Battle::View
