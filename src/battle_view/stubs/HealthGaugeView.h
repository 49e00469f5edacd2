/*
 * Draws health as a horizontal bar over a band, with the numbers on top. Build creates the parts
 * under a node, and Setup ties them to a Health whose value stream then drives bar, band and text
 * together. The damage preview moves only the bar and the text, so the band still marks the
 * present health and the uncovered piece is the loss. The next health update brings bar and band
 * level again.
 */
#pragma once
// Stand-in for the health gauge until its own file lands: a bar, a band behind it and the health
// text, with the damage preview.

#include <string>

#include "battle/flow/Health.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle::View {

class HealthGaugeView : public Engine::Component {
public:
    // The flat gauge under node (its size is the node's): a frame, the band, the bar and the text.
    static HealthGaugeView& Build(Engine::SceneNode& node) {
        auto& view = node.AddComponent<HealthGaugeView>();
        // Adds a child that follows the node's size: anchors on opposite corners with a zero size
        // delta leave no margin. The layers are made from back to front, so the band has to come
        // before the bar.
        auto layer = [&node](const char* name, Engine::Color color) -> Engine::Ui::Image& {
            auto& child = Engine::SceneNode::CreateUi(name, &node);
            auto& rt = *child.GetRectTransform();
            rt.SetAnchorMin({0.0f, 0.0f});
            rt.SetAnchorMax({1.0f, 1.0f});
            rt.SetSizeDelta({0.0f, 0.0f});
            auto& image = child.AddComponent<Engine::Ui::Image>();
            image.SetColor(color);
            image.SetRaycastTarget(false);
            return image;
        };
        layer("Frame", Engine::Color(0.16f, 0.10f, 0.10f, 1.0f));
        auto& band = layer("Band", Engine::Color(0.62f, 0.16f, 0.14f, 1.0f));
        auto& bar = layer("Bar", Engine::Color(0.33f, 0.78f, 0.38f, 1.0f));
        // The fill amount set later cuts only images of the filled type. The frame stays a plain,
        // full image.
        for (auto* image : {&band, &bar}) {
            image->SetType(Engine::Ui::ImageType::Filled);
            image->SetFillMethod(Engine::Ui::FillMethod::Horizontal);
        }
        auto& textNode = Engine::SceneNode::CreateUi("Text", &node);
        auto& rt = *textNode.GetRectTransform();
        rt.SetAnchorMin({0.0f, 0.0f});
        rt.SetAnchorMax({1.0f, 1.0f});
        rt.SetSizeDelta({0.0f, 0.0f});
        auto& text = textNode.AddComponent<Engine::Ui::Text>();
        text.SetFontSize(22.0f);
        text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        // The damage preview puts a size tag into the text, which would appear as literal
        // characters without rich text.
        text.SetRichText(true);
        text.SetRaycastTarget(false);
        view.m_gaugeImage = &bar;
        view.m_previewGauge = &band;
        view.m_text = &text;
        return view;
    }
    Engine::Ui::Image* GaugeImage() const { return m_gaugeImage.Get(); }
    Engine::Ui::Image* PreviewGauge() const { return m_previewGauge.Get(); }
    Engine::Ui::Text* Text() const { return m_text.Get(); }

    // The gauge keeps a plain pointer to health and the callback captures this, so both must live
    // as long as the subscription, which ends with disposeTarget.
    void Setup(Engine::SceneObject& disposeTarget, Battle::Health& health) {
        // Set before subscribing: if the stream delivers its current value at once, OnUpdateHealth
        // would otherwise find no health and drop it.
        m_health = &health;
        health.CurrentValueRP()
            .Subscribe([this](int value) { OnUpdateHealth(value); })
            .AddTo(disposeTarget);
    }

    // Only the first number of the text comes from newValue; the fill and the maximum are read
    // from the Health itself.
    void OnUpdateHealth(int newValue) {
        if (!m_health) return;
        const float rate = m_health->Rate();
        if (auto* bar = m_gaugeImage.Get()) bar->SetFillAmount(rate);
        if (auto* band = m_previewGauge.Get()) band->SetFillAmount(rate);
        SetText(std::to_string(newValue) + "/" + std::to_string(m_health->Max()));
    }

    // Works from its arguments alone, not from the bound Health. With currentHp 50, maxHp 80 and
    // afterHp 38 the text reads 38(-12)/80, the bracket in size 25, and the bar fills to 0.475.
    // With no change the bracket is left out and the text is white; a gain is written without a
    // plus sign.
    void SetPreviewDamage(int currentHp, int maxHp, int afterHp) {
        const int change = afterHp - currentHp;
        std::string text = std::to_string(afterHp);
        if (change != 0) text += "<size=25>(" + std::to_string(change) + ")</size>";
        SetText(text + "/" + std::to_string(maxHp));
        if (auto* t = m_text.Get())
            t->SetColor(afterHp < currentHp ? Engine::Color(1.0f, 0.80f, 0.35f, 1.0f) : Engine::Color::White());
        // A zero maximum gives an empty bar instead of a division by zero. The clamp covers an
        // afterHp below zero or above the maximum, while the text still prints the number as
        // given.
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
