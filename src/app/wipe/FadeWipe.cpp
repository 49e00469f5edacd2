/*
 * Feeds values into the material of a UI image in two ways. EventFadeWipe reads and writes a
 * colour through OwnMaterial, so even a read makes the private copy. FadeShaderParameterBridge
 * makes no copy: on each Update it pushes its range and scale into whatever material the image
 * holds at that moment.
 */
#include "app/wipe/FadeWipe.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::Wipe {

using Engine::Material;
using Engine::Shader;

int EventFadeWipe::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

Material* EventFadeWipe::OwnMaterial() {
    Engine::Ui::Image* image = m_image.Get();
    if (!image) return nullptr;
    if (!m_material) {
        // An image drawn without a material shows as the default UI material would: white.
        m_material = image->Material() ? std::make_shared<Material>(*image->Material())
                                       : std::make_shared<Material>(Shader::Find("UI/Default"), "Default UI Material");
        // This test has to come before SetMaterial, which gives the image a material and would
        // make the white step be skipped.
        if (!image->Material()) m_material->SetColor(ColorId(), Engine::Color::White());
        image->SetMaterial(m_material);
    }
    return m_material.get();
}

Engine::Color EventFadeWipe::Color() {
    Material* material = OwnMaterial();
    return material ? material->GetColor(ColorId()) : Engine::Color{};
}

void EventFadeWipe::SetColor(Engine::Color color) {
    if (Material* material = OwnMaterial()) material->SetColor(ColorId(), color);
}

int FadeShaderParameterBridge::RangeId() {
    static const int id = Shader::PropertyToID("_Range");
    return id;
}

int FadeShaderParameterBridge::ScaleId() {
    static const int id = Shader::PropertyToID("_Scale");
    return id;
}

void FadeShaderParameterBridge::Awake() {
    // Replaces whatever range was set until now, so the first Update does not start from the
    // default of 1.
    if (m_playOnAwakeRangeZero) m_range = 0.0f;
}

void FadeShaderParameterBridge::Update() {
    // The lookup is made once even when it finds nothing, so an Image added to the node later is
    // not picked up.
    if (!m_imageLookedUp) {
        m_image = GetNode().GetComponent<Engine::Ui::Image>();
        m_imageLookedUp = true;
    }
    Engine::Ui::Image* image = m_image.Get();
    if (!image || !image->Material()) return;
    image->Material()->SetFloat(RangeId(), m_range);
    image->Material()->SetFloat(ScaleId(), m_scale);
}

}  // namespace Zelt::App::Wipe
