#pragma once
// The look over time of templates built in code: while a state of the animation-state player plays, a
// canvas group's alpha follows that state's keys by the state's normalized time. A state that has
// ended holds its last key until another mapped state plays (also one that started and ended between
// two samples); unmapped states leave the alpha alone.

#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::UI {

class ClipStateFade : public Engine::Component {
public:
    struct Key {
        float time;   // normalized time of the state, 0..1
        float alpha;  // 0..1
    };

    void SetClipPlayer(Engine::ClipPlayer* player) { m_player = player; }
    void SetGroup(Engine::Ui::CanvasGroup* group) { m_group = group; }
    // Keys in time order; a state mapped again replaces its keys.
    ClipStateFade& Map(const std::string& state, std::vector<Key> keys);
    ClipStateFade& Map(const std::string& state, float from, float to) { return Map(state, {{0, from}, {1, to}}); }

    // The alpha the keys give a state at a normalized time (1 when the state is not mapped).
    float Evaluate(const std::string& state, float normalizedTime) const;
    // Applies the current state at once (the frame step does it in LateUpdate).
    void Apply();

    // A canvas group on the node (alpha `initialAlpha`, taking no pointer events) driven by the player.
    static ClipStateFade& AddTo(Engine::SceneNode& node, Engine::ClipPlayer& player, float initialAlpha);
    // For a panel that takes the pointer: the group passes pointer events on to its children while it
    // shows at all, and none while faded out.
    ClipStateFade& TakePointerWhileShown();

protected:
    void LateUpdate() override { Apply(); }

private:
    struct Entry {
        std::string state;
        std::vector<Key> keys;
    };
    const Entry* Find(const std::string& state) const;

    Engine::Handle<Engine::ClipPlayer> m_player;
    Engine::Handle<Engine::Ui::CanvasGroup> m_group;
    std::vector<Entry> m_entries;
    std::string m_last;
    bool m_pointerWhileShown = false;
};

}  // namespace Zelt::App::UI
