#pragma once
// Canvas: the root of a UI tree. Canvases draw by sorting order, then in pre-order of their nodes; a nested
// canvas keeps its parent's order unless it overrides sorting. CanvasGroup fades and gates a subtree.

#include <vector>

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine::Ui {

enum class RenderMode { Overlay, Camera };

class Canvas : public Component {
public:
    static constexpr Vector2 kReferenceResolution{1920.0f, 1080.0f};

    Canvas() = default;
    Canvas(const Canvas& other) = default;
    ~Canvas() override;

    // The enabled canvases of active nodes, in creation order of their nodes, into a buffer the caller
    // keeps (the frame steps reuse theirs, so the walk allocates nothing).
    static void CopyLive(std::vector<Canvas*>& out);

    RenderMode Mode() const { return m_mode; }
    void SetMode(RenderMode mode) { m_mode = mode; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value) { m_overrideSorting = value; }
    Vector2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);

    // Screen pixels per reference unit, matching the width.
    float ScaleFactor() const;
    // Not nested, or nested with its own sorting: this canvas decides its order.
    bool IsRootForSorting() const;
    // The order this canvas draws at: its own, or the nearest sorting canvas above.
    int EffectiveSortingOrder() const;
    // The canvas above this one, if any.
    Canvas* ParentCanvas() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode m_mode = RenderMode::Overlay;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    Vector2 m_referenceResolution = kReferenceResolution;
};

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = Math::Clamp01(alpha); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_blocksRaycasts = value; }
    // Stops the walk up: groups above this one are not consulted.
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_ignoreParentGroups = value; }

    // The product of the alphas from the node up to the first group that ignores its parents.
    static float EffectiveAlpha(const SceneNode& node);
    static bool EffectiveInteractable(const SceneNode& node);
    static bool EffectiveBlocksRaycasts(const SceneNode& node);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace Zelt::Engine::Ui
