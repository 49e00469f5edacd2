#pragma once
// SelectedUIMonitor: keeps a history of the selected objects and, when the engine's selection is lost
// (nothing selected, or the selected object went inactive), selects the newest live one again.

#include <vector>

#include "core/util/SingletonActorDontDestroy.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::UI {

class SelectedUIMonitor : public ZeltKit::SingletonActorDontDestroy<SelectedUIMonitor> {
public:
    // Empties the history and selects nothing.
    void DeselectAll();
    // The newest history entry, or nullptr.
    Engine::SceneNode* PeekSelectedHistory() const;
    bool IsUpdate() const { return m_isUpdate; }
    void SetIsUpdate(bool value) { m_isUpdate = value; }
    // The newly selected object, or nullptr when no live selection is left.
    Engine::Signal<Engine::SceneNode*>& OnUpdated() { return m_onUpdated; }
    std::size_t HistoryCount() const { return m_selectedHistory.size(); }

protected:
    void AwakeChild() override;

private:
    void Check();
    void OnPair(Engine::SceneNode* selected, bool live);
    // A live selection goes into the history as it is made, so one that is replaced within the same
    // frame (a click that opens a window) can still be gone back to.
    void Record(Engine::SceneNode* selected);
    void Append(Engine::SceneNode* selected);

    std::vector<Engine::Handle<Engine::SceneNode>> m_selectedHistory;
    bool m_isUpdate = false;
    Engine::Signal<Engine::SceneNode*> m_onUpdated;
    bool m_hasPrevious = false;
    Engine::Handle<Engine::SceneNode> m_previous;
    bool m_previousLive = false;
    Engine::Connection m_selectedChanged;
};

}  // namespace Zelt::App::UI
