/*
 * Returns the node's existing pointer area or adds one, so repeated calls share it.
 */
#include "ui/common/PointerArea.h"

namespace Zelt::App::UI {

PointerArea& TakePointerOver(Engine::SceneNode& node) {
    if (auto* area = node.GetComponent<PointerArea>()) return *area;
    return node.AddComponent<PointerArea>();
}

}  // namespace Zelt::App::UI
