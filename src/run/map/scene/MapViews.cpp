/*
 * Plays the title and character clips as awaitable tasks, keeps a character on its target node,
 * and turns a node index into a horizontal scroll position. Engine objects are held by handles and
 * tested before use, so a destroyed text, image or clip player makes a call do nothing. The
 * scroller needs its scroll area and Setup first; the instant jump and the tween share one
 * position calculation.
 */
#include "run/map/scene/MapViews.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::Map {

using Engine::Task;

// ---- MapTitleTelop ----

void MapTitleTelop::SetTitle(const std::string& title) {
    if (auto* text = m_titleText.Get()) text->SetText(title);
}

Task<> MapTitleTelop::InTask(Engine::CancellationToken ct) {
    Sound::SystemSE::Play("se_sys_MapEnter");
    co_await PlayTask("in", ct);
}

Task<> MapTitleTelop::OutTask(Engine::CancellationToken ct) { co_await PlayTask("out", ct); }

Task<> MapTitleTelop::PlayTask(std::string trigger, Engine::CancellationToken ct) {
    auto linked = Engine::CancellationTokenSource::CreateLinked({ct, DestroyToken()});
    const auto token = linked.Token();
    Engine::Handle<Engine::ClipPlayer> animator = m_animator;
    if (!animator || !animator->HasState(trigger)) co_return;
    animator->Play(trigger);
    // The state has played once to its end when it stops (or, looping, passes its length).
    auto wait = Engine::WaitUntil(
        [animator, trigger] {
            // A clip player that has gone, or no longer has the state, counts as finished, so the
            // wait cannot hang on it.
            const auto* state = animator ? animator->FindState(trigger) : nullptr;
            return !state || !state->IsPlaying() || state->NormalizedTime() >= 1.0f;
        },
        Engine::FramePhase::Update, token);
    co_await std::move(wait);
}

// ---- MapChara ----

namespace Chara {

void MapChara::SetSprite(const std::string& sprite) {
    if (auto* image = m_image.Get()) image->SetSprite(sprite);
}

Task<> MapChara::InOutTask() {
    Engine::Handle<Engine::ClipPlayer> animator = m_animator;
    if (!animator || !animator->HasState(k_animeTriggerInOut)) co_return;
    animator->Play(k_animeTriggerInOut);
    auto wait = Engine::WaitUntil([animator] { return !animator || !animator->IsPlaying(k_animeTriggerInOut); });
    co_await std::move(wait);
    // The player may have been destroyed during the wait, hence the second handle test.
    if (animator && animator->HasState(k_animeStateHide)) animator->Play(k_animeStateHide);
}

void MapChara::LateUpdate() {
    auto* target = m_targetTransform.Get();
    if (!target) return;
    const Engine::Vector3 position = target->GetTransform().Position();
    // The flag lets the first move through even if the target stands at the default value of
    // m_targetPos.
    if (m_hasTargetPos && position == m_targetPos) return;
    m_targetPos = position;
    m_hasTargetPos = true;
    GetNode().GetTransform().SetPosition(position);
    ++m_moves;
}

}  // namespace Chara

// ---- MapScroller ----

void MapScroller::Setup(Engine::SceneNode* mapRectTransform, const std::vector<Engine::SceneNode*>& nodes) {
    m_mapRectTransform = mapRectTransform;
    m_nodeTransforms.clear();
    // A node without a rectangle keeps its slot as an empty handle, so positions still match the
    // callers' indices.
    for (auto* node : nodes) m_nodeTransforms.emplace_back(node && node->GetRectTransform() ? node : nullptr);
}

float MapScroller::GetNodeTargetNormalizedPosition(int targetIndex) const {
    if (targetIndex <= 0) return 0.0f;
    // With 5 nodes, index 4 or more gives 1 without looking at the layout.
    if (targetIndex >= static_cast<int>(m_nodeTransforms.size()) - 1) return 1.0f;
    auto* scroll = m_scroll.Get();
    auto* node = m_nodeTransforms[static_cast<std::size_t>(targetIndex)].Get();
    auto* map = m_mapRectTransform.Get();
    if (!scroll || !scroll->Content() || !node || !map) return 0.0f;
    const float content = scroll->Content()->Rect().width;
    const float viewport = scroll->Viewport().Rect().width;
    if (content - viewport == 0.0f) return 0.0f;
    const float x = map->GetTransform().InverseTransformPoint(node->GetTransform().Position()).x;
    const float s = scroll->GetNode().GetTransform().LocalPosition().x;
    // Subtracting half the viewport centres the node. With content 3000, viewport 1000 and s 0, x
    // 1500 gives (1500 - 500) / 2000 = 0.5, while x 400 gives -0.05 and is raised to 0.
    const float p = (x - viewport * 0.5f + s) / (content - viewport);
    if (p < 0.0f) return 0.0f;
    return std::min(p, 1.0f);
}

void MapScroller::ScrollNodeTargetNormalizedPosition(int targetIndex) {
    if (auto* scroll = m_scroll.Get()) scroll->SetHorizontalNormalizedPosition(GetNodeTargetNormalizedPosition(targetIndex));
}

Engine::TweenRef MapScroller::ScrollTo(int toIdx, float duration) {
    // Two live tweens would both drive the scroll position, so the old one ends first.
    if (m_tweener.IsActive()) m_tweener.Kill(false);
    m_tweener = {};
    auto* scroll = m_scroll.Get();
    if (!scroll) return {};
    auto& tween = UI::ScrollAreaExtensions::HorizontalScrollTo(*scroll, GetNodeTargetNormalizedPosition(toIdx), duration);
    m_tweener = tween.Ref();
    return m_tweener;
}

}  // namespace Zelt::App::Map
