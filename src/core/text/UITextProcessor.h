#pragma once
// UITextProcessor: sits beside a Ui::Text and lays its source text out itself, by Japanese line
// breaking with furigana, against the rectangle's width (or a fixed width); readings are small text
// objects placed above their bases.

#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {
class RectTransform;
class SceneNode;
namespace Ui {
class Text;
}
}  // namespace Zelt::Engine

namespace Zelt::UI {

class UITextProcessor : public Engine::Component {
public:
    UITextProcessor() = default;
    // A copy keeps the source text and the width; its caches look up the copy's own components.
    UITextProcessor(const UITextProcessor& other);

    const std::string& text() const { return m_text; }
    void text(std::string value);
    Engine::Color TextColor() const;
    void SetTextColor(Engine::Color color);

    // Scene data: a fixed wrap width when greater than 0, else the rectangle's width.
    float RectWidth() const { return m_rectWidth; }
    void SetRectWidth(float width) { m_rectWidth = width; }
    // Scene data: the template of the reading objects (else one is made on first use).
    void SetRubyTextPrefab(Engine::Ui::Text* prefab) { m_rubyTextPrefab = prefab; }

    void UpdateText();
    // The pooled reading objects, active or not.
    const std::vector<Engine::Handle<Engine::SceneNode>>& RubyObjects() const { return m_rubyObjects; }

protected:
    void OnRectTransformDimensionsChange() override;
    void RemapHandles(const Engine::HandleRemapper& remapper) override;

private:
    Engine::RectTransform& CachedRectTransform();
    Engine::Ui::Text& CachedUIText();
    Engine::Ui::Text& RubyTextPrefab();

    std::string GetFormatedText(const std::string& source);
    float GetTextWidth(std::u16string_view message);
    void AddRuby(float x, float y, float width, std::u16string_view rubyText);
    Engine::SceneNode& GetRubyObject();
    void ReleaseAllRubyObjects();
    void RepositionRubyObjects(const std::string& text);
    Engine::Ui::Text& CreateRubyTextTemplateObject();

    float m_rectWidth = 0.0f;
    std::string m_text;
    Engine::Handle<Engine::RectTransform> m_rectTransform;
    Engine::Handle<Engine::Ui::Text> m_uiText;
    Engine::Handle<Engine::Ui::Text> m_rubyTextPrefab;
    std::vector<Engine::Handle<Engine::SceneNode>> m_rubyObjects;
};

}  // namespace Zelt::UI
