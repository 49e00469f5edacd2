#pragma once
// The story fade and the shader bridge of wipe templates. Both write to a UI image's material: the fade
// to a private copy it makes on first use, so a colour change never reaches the shared material.

#include <memory>

#include "app/wipe/SimpleWipe.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {
class Material;
}
namespace Zelt::Engine::Ui {
class Image;
}

namespace Zelt::App::Wipe {

class EventFadeWipe : public SimpleWipeInOutComplete {
public:
    void SetImage(Engine::Ui::Image* image) { m_image = image; }

    // The "_Color" of the wipe's own material; without an image: clear, and setting does nothing.
    Engine::Color Color();
    void SetColor(Engine::Color color);

    static int ColorId();

private:
    Engine::Material* OwnMaterial();

    Engine::Handle<Engine::Ui::Image> m_image;
    std::shared_ptr<Engine::Material> m_material;
};

// Writes `range` to "_Range" and `scale` to "_Scale" of its image's material every frame, so a template's
// animation of the two reaches the shader. An image without a material is left alone.
class FadeShaderParameterBridge : public Engine::Component {
public:
    bool PlayOnAwakeRangeZero() const { return m_playOnAwakeRangeZero; }
    void SetPlayOnAwakeRangeZero(bool value) { m_playOnAwakeRangeZero = value; }
    float Range() const { return m_range; }
    void SetRange(float value) { m_range = value; }
    float Scale() const { return m_scale; }
    void SetScale(float value) { m_scale = value; }

    static int RangeId();
    static int ScaleId();

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_playOnAwakeRangeZero = false;
    float m_range = 1.0f;
    float m_scale = 0.0f;
    Engine::Handle<Engine::Ui::Image> m_image;
    bool m_imageLookedUp = false;
};

}  // namespace Zelt::App::Wipe
