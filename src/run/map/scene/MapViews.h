#pragma once
// The map's small views: the area title that comes in and goes out, the characters that stand on a
// node (the partner, the area boss) and the horizontal scroller that brings a node into view.

#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Tweener.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Map {

class MapTitleTelop : public Engine::Component {
public:
    void Setup(Engine::Ui::Text* titleText, Engine::ClipPlayer* animator) {
        m_titleText = titleText;
        m_animator = animator;
    }
    void SetTitle(const std::string& title);
    Engine::Ui::Text* TitleText() const { return m_titleText.Get(); }
    // Plays "se_sys_MapEnter" at once, then the "in" state to its end.
    Engine::Task<> InTask(Engine::CancellationToken ct);
    Engine::Task<> OutTask(Engine::CancellationToken ct);
    // Plays the state and waits until it has played once to its end; destroying the telop cancels too.
    Engine::Task<> PlayTask(std::string trigger, Engine::CancellationToken ct);

private:
    Engine::Handle<Engine::Ui::Text> m_titleText;
    Engine::Handle<Engine::ClipPlayer> m_animator;
};

namespace Chara {

class MapChara : public Engine::Component {
public:
    static constexpr const char* k_animeTriggerInOut = "InOut";
    static constexpr const char* k_animeStateHide = "MapCH_hide";

    void Setup(Engine::ClipPlayer* animator, Engine::Ui::Image* image) {
        m_animator = animator;
        m_image = image;
    }
    void SetSprite(const std::string& sprite);
    Engine::Ui::Image* Image() const { return m_image.Get(); }
    void SetTarget(Engine::SceneNode* target) { m_targetTransform = target; }
    Engine::SceneNode* Target() const { return m_targetTransform.Get(); }
    // Plays the in-out and completes once the hidden state is reached; not cancellable.
    Engine::Task<> InOutTask();
    // How often the character was moved to its target (a still target moves it once).
    int MoveCount() const { return m_moves; }

protected:
    // After the frame's updates: follows the target's world position when it changed.
    void LateUpdate() override;

private:
    Engine::Handle<Engine::ClipPlayer> m_animator;
    Engine::Handle<Engine::Ui::Image> m_image;
    Engine::Handle<Engine::SceneNode> m_targetTransform;
    Engine::Vector3 m_targetPos;
    bool m_hasTargetPos = false;
    int m_moves = 0;
};

}  // namespace Chara

class MapScroller : public Engine::Component {
public:
    void SetScrollArea(Engine::Ui::ScrollRect* scroll) { m_scroll = scroll; }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_scroll.Get(); }

    // The map's own rectangle (node positions are measured in its local space) and the nodes in index order.
    void Setup(Engine::SceneNode* mapRectTransform, const std::vector<Engine::SceneNode*>& nodes);
    std::size_t NodeCount() const { return m_nodeTransforms.size(); }

    // 0 shows the left end, 1 the right end; a middle node is centred as far as the content allows.
    float GetNodeTargetNormalizedPosition(int targetIndex) const;
    void ScrollNodeTargetNormalizedPosition(int targetIndex);
    // Stops a running scroll where it stands and tweens to the node.
    Engine::TweenRef ScrollTo(int toIdx, float duration);
    bool IsScrolling() const { return m_tweener.IsActive(); }

private:
    Engine::Handle<Engine::Ui::ScrollRect> m_scroll;
    std::vector<Engine::Handle<Engine::SceneNode>> m_nodeTransforms;
    Engine::Handle<Engine::SceneNode> m_mapRectTransform;
    Engine::TweenRef m_tweener;
};

}  // namespace Zelt::App::Map
