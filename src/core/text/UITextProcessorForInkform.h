#pragma once
// UITextProcessorForInkform: the line-breaking and furigana processor for mesh text. Widths are read
// from the text's own layout of each piece, the wrap width is always the rectangle's, and every
// reading is placed once, by line, as it is met.

#include <string>
#include <string_view>
#include <vector>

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

class UITextProcessorForInkform : public Engine::Component {
public:
    UITextProcessorForInkform() = default;
    UITextProcessorForInkform(const UITextProcessorForInkform& other);

    const std::string& text() const { return m_text; }
    void text(std::string value);
    void SetRubyTextPrefab(Engine::Ui::Text* prefab) { m_rubyTextPrefab = prefab; }
    const std::vector<Engine::Handle<Engine::SceneNode>>& RubyObjects() const { return m_rubyObjects; }

protected:
    void OnRectTransformDimensionsChange() override;
    void RemapHandles(const Engine::HandleRemapper& remapper) override;

private:
    Engine::RectTransform& CachedRectTransform();
    Engine::Ui::Text& CachedUIText();
    Engine::Ui::Text& RubyTextPrefab();

    void UpdateText();
    std::string GetFormatedText(const std::string& source);
    float GetTextWidth(std::u16string_view message);
    void AddRuby(float x, float y, float width, std::u16string_view rubyStr);
    Engine::SceneNode& GetRubyObject();
    void ReleaseAllRubyObjects();
    Engine::Ui::Text& CreateRubyTextTemplateObject();

    std::string m_text;
    Engine::Handle<Engine::Ui::Text> m_rubyTextPrefab;
    Engine::Handle<Engine::RectTransform> m_rectTransform;
    Engine::Handle<Engine::Ui::Text> m_uiText;
    std::vector<Engine::Handle<Engine::SceneNode>> m_rubyObjects;
};

}  // namespace Zelt::UI
