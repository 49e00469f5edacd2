/*
 * Answers what a renderer or pointer test needs to know about a UI element: its effective colour,
 * its rectangle, whether a screen point hits it, and which part a linear fill covers. Rectangles
 * come from the node's RectTransform through RequireRect, which throws when there is none, while
 * the hit test treats that case as a miss.
 */
#include "engine/ui/Graphic.h"

#include "engine/runtime/Errors.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMath.h"

namespace Zelt::Engine::Ui {

namespace {

RectTransform& RequireRect(const Component& c) {
    RectTransform* rect = c.GetNode().GetRectTransform();
    if (!rect) throw InvalidOperationError("'" + c.GetNode().Name() + "' has no RectTransform.");
    return *rect;
}

}  // namespace

// Checks the requirement early, so a graphic on a node without a RectTransform fails here and not
// at first use.
void Graphic::Awake() { (void)RequireRect(*this); }

Color Graphic::DrawColor() const {
    Color c = m_color;
    c.a *= CanvasGroup::EffectiveAlpha(GetNode());
    return c;
}

RectTransform& Graphic::GetRectTransform() const { return RequireRect(*this); }

Canvas* Graphic::GetCanvas() const { return GetNode().GetComponentInParent<Canvas>(IncludeInactive::Yes); }

bool Graphic::IsRaycastHit(Vector2 screen) const {
    RectTransform* rect = GetNode().GetRectTransform();
    if (!rect || !RectMath::ContainsScreenPoint(*rect, screen)) return false;
    // Starts at the graphic's own node, so a clip beside it counts as well as those above.
    // Disabled clips do not cut.
    for (const SceneNode* n = &GetNode(); n; n = n->Parent()) {
        for (RectClip* clip : n->GetComponents<RectClip>()) {
            if (clip->Enabled() && !RectMath::ContainsScreenPoint(clip->GetRectTransform(), screen)) return false;
        }
    }
    return true;
}

void Image::SetFillMethod(FillMethod method) {
    m_fillMethod = method;
    // Origins mean different things per method, and a radial origin of 3 would be out of range for
    // a linear one. Set the method first, then the origin.
    m_fillOrigin = 0;
}

void Image::SetFillOrigin(int origin) {
    const int count = (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) ? 2 : 4;
    if (origin < 0 || origin >= count) throw ArgumentOutOfRangeError("Fill origin out of range.");
    m_fillOrigin = origin;
}

Rect Image::FilledRect() const {
    const Rect r = GetRectTransform().Rect();
    if (m_type != ImageType::Filled) return r;
    if (m_fillMethod == FillMethod::Horizontal) {
        // With width 200 and amount 0.25, w is 50: origin 0 covers the left 50 units, origin 1
        // starts at XMax - 50.
        const float w = r.width * m_fillAmount;
        return m_fillOrigin == 0 ? Rect(r.x, r.y, w, r.height) : Rect(r.XMax() - w, r.y, w, r.height);
    }
    if (m_fillMethod == FillMethod::Vertical) {
        const float h = r.height * m_fillAmount;
        return m_fillOrigin == 0 ? Rect(r.x, r.y, r.width, h) : Rect(r.x, r.YMax() - h, r.width, h);
    }
    return r;
}

RectTransform& RectClip::GetRectTransform() const { return RequireRect(*this); }

}  // namespace Zelt::Engine::Ui
