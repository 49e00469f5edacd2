#pragma once
// Stand-in for the health gauge until its own file lands: a bar, a band behind it and the health
// text, with the damage preview.

#include <string>

#include "battle/flow/Health.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle::View {

class HealthGaugeView : public Engine::Component {
public:
    void SetParts(Engine::Ui::Image* gauge, Engine::Ui::Image* previewGauge, Engine::Ui::Text* text) {
        m_gaugeImage = gauge;
        m_previewGauge = previewGauge;
        m_text = text;
    }

    void Setup(Engine::SceneObject& disposeTarget, Battle::Health& health) {
        m_health = &health;
        health.CurrentValueRP()
            .Subscribe([this](int value) { OnUpdateHealth(value); })
            .AddTo(disposeTarget);
    }

    void OnUpdateHealth(int newValue) {
        if (!m_health) return;
        const float rate = m_health->Rate();
        if (auto* bar = m_gaugeImage.Get()) bar->SetFillAmount(rate);
        if (auto* band = m_previewGauge.Get()) band->SetFillAmount(rate);
        SetText(std::to_string(newValue) + "/" + std::to_string(m_health->Max()));
    }

    void SetPreviewDamage(int currentHp, int maxHp, int afterHp) {
        const int change = afterHp - currentHp;
        std::string text = std::to_string(afterHp);
        if (change != 0) text += "<size=25>(" + std::to_string(change) + ")</size>";
        SetText(text + "/" + std::to_string(maxHp));
        if (auto* t = m_text.Get())
            t->SetColor(afterHp < currentHp ? Engine::Color(1.0f, 0.80f, 0.35f, 1.0f) : Engine::Color::White());
        float fill = maxHp == 0 ? 0.0f : static_cast<float>(afterHp) / static_cast<float>(maxHp);
        if (fill < 0.0f) fill = 0.0f;
        if (fill > 1.0f) fill = 1.0f;
        if (auto* bar = m_gaugeImage.Get()) bar->SetFillAmount(fill);
    }

private:
    void SetText(const std::string& text) {
        if (auto* t = m_text.Get()) t->SetText(text);
    }

    Engine::Handle<Engine::Ui::Image> m_gaugeImage;
    Engine::Handle<Engine::Ui::Image> m_previewGauge;
    Engine::Handle<Engine::Ui::Text> m_text;
    Battle::Health* m_health = nullptr;
};

}  // namespace Zelt::App::Battle::View
