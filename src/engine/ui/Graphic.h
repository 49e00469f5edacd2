#pragma once
// Graphic: anything a canvas draws. The render module reads colours, rectangles and fills from here.
// Image adds the sprite and its fill; Mask and RectClip cut their subtree to their rectangle.

#include <memory>
#include <string>

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {
class Material;  // engine/render/Material.h: the render module sits above ui
class RectTransform;
}

namespace Zelt::Engine::Ui {

class Canvas;

class Graphic : public Component {
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // The colour with the canvas groups' alpha applied: what is drawn.
    Color DrawColor() const;
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) { m_raycastTarget = value; }
    // The material it draws with (nullptr: the default); its main colour tints the graphic. Copies of
    // the graphic share it; views that change it per object give each its own copy.
    const std::shared_ptr<Engine::Material>& Material() const { return m_material; }
    void SetMaterial(std::shared_ptr<Engine::Material> material) { m_material = std::move(material); }

    RectTransform& GetRectTransform() const;
    // The nearest canvas above (or on) the node; nullptr when the graphic is not on a canvas.
    Canvas* GetCanvas() const;
    // Inside the rectangle and every clipping rectangle above it.
    virtual bool IsRaycastHit(Vector2 screen) const;

protected:
    void Awake() override;

private:
    Color m_color = Color::White();
    bool m_raycastTarget = true;
    std::shared_ptr<Engine::Material> m_material;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    // The sprite's asset key; empty draws a plain colour.
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string key) { m_sprite = std::move(key); }
    ImageType Type() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method);
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0..3 bottom, left, top, right
    // (Radial180 uses 0..3 as bottom, left, top, right edges too).
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { m_fillAmount = Math::Clamp01(amount); }
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool value) { m_fillClockwise = value; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool value) { m_preserveAspect = value; }

    // The part of the rectangle a linear fill covers, in local space; the whole rectangle otherwise.
    Rect FilledRect() const;

private:
    std::string m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
};

// Cuts the subtree to this node's rectangle, for drawing and for hits.
class RectClip : public Component {
public:
    RectTransform& GetRectTransform() const;
};

// A RectClip whose own graphic may be hidden.
class Mask : public RectClip {
public:
    bool ShowMaskGraphic() const { return m_showMaskGraphic; }
    void SetShowMaskGraphic(bool value) { m_showMaskGraphic = value; }

private:
    bool m_showMaskGraphic = true;
};

}  // namespace Zelt::Engine::Ui
