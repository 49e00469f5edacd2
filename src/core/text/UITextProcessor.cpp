/*
 * Writes line breaks into a source text, hands the result to the Ui::Text on the same node and
 * shows each reading in a pooled child node. UpdateText drives a pass: it frees the pool, runs the
 * breaker, sets the text and then moves the readings. The breaker calls back into GetTextWidth for
 * widths and AddRuby for readings. AddRuby leaves a line number in the reading's y, and
 * RepositionRubyObjects later replaces it with that line's real top, so these steps can't be
 * swapped.
 */
#include "core/text/UITextProcessor.h"

#include <cmath>

#include "core/text/KinsokuLineBreaker.h"
#include "core/text/RubyHandles.h"
#include "core/text/TextMeasure.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/Format.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Text.h"

namespace Zelt::UI {

using Engine::Format;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;
namespace Ui = Engine::Ui;

// m_rectTransform and m_uiText are left empty on purpose: copied, they would still name the
// source's components. The ruby handles are copied and go through RemapHandles.
UITextProcessor::UITextProcessor(const UITextProcessor& other)
    : Component(other),
      m_rectWidth(other.m_rectWidth),
      m_text(other.m_text),
      m_rubyTextPrefab(other.m_rubyTextPrefab),
      m_rubyObjects(other.m_rubyObjects) {}

void UITextProcessor::RemapHandles(const Engine::HandleRemapper& remapper) {
    Component::RemapHandles(remapper);
    RemapRubyHandles(remapper, m_rubyTextPrefab, m_rubyObjects);
}

// Lays the text out at once, even when the value is unchanged. SetRectWidth only stores its value,
// so a new width shows after the next UpdateText.
void UITextProcessor::text(std::string value) {
    m_text = std::move(value);
    UpdateText();
}

Engine::Color UITextProcessor::TextColor() const {
    // The getter is const, but the first lookup fills the cached handle, hence the cast.
    return const_cast<UITextProcessor*>(this)->CachedUIText().GetColor();
}

void UITextProcessor::SetTextColor(Engine::Color color) { CachedUIText().SetColor(color); }

void UITextProcessor::OnRectTransformDimensionsChange() {
    Component::OnRectTransformDimensionsChange();
    // Without a fixed width the breaks depend on the rectangle, so a new size needs new breaks.
    if (m_rectWidth == 0.0f) UpdateText();
}

RectTransform& UITextProcessor::CachedRectTransform() {
    if (!m_rectTransform) m_rectTransform = GetNode().GetRectTransform();
    if (!m_rectTransform) throw Engine::InvalidOperationError("UITextProcessor needs a rect transform.");
    return *m_rectTransform.Get();
}

Ui::Text& UITextProcessor::CachedUIText() {
    if (!m_uiText) m_uiText = GetNode().GetComponent<Ui::Text>();
    // Throwing here lets callers use the returned reference without a check.
    if (!m_uiText) throw Engine::InvalidOperationError("UITextProcessor needs a Ui::Text on its node.");
    return *m_uiText.Get();
}

void UITextProcessor::UpdateText() {
    // Has to come first: GetRubyObject hands out inactive nodes only, so readings still active
    // would stay on screen and make the pool grow.
    ReleaseAllRubyObjects();
    const std::string formatted = GetFormatedText(m_text);
    CachedUIText().SetText(formatted);
    RepositionRubyObjects(formatted);
}

float UITextProcessor::GetTextWidth(std::u16string_view message) {
    return MeasureLineAdvance(Engine::ToUtf8(message), CachedUIText().Settings());
}

std::string UITextProcessor::GetFormatedText(const std::string& source) {
    if (source.empty()) return {};
    // A fixed width of 300 wins over a rectangle 200 wide; with 0 the wrap width is 200.
    const float width = m_rectWidth > 0.0f ? m_rectWidth : CachedRectTransform().Rect().width;
    // The breaker's line breaks must be the only ones. A further wrap by the component would shift
    // the line numbers that the readings carry.
    CachedUIText().SetWrapping(false);
    KinsokuLineBreaker breaker(
        [this](std::u16string_view text) { return GetTextWidth(text); },
        [this](float x, float y, float w, std::u16string_view reading) { AddRuby(x, y, w, reading); });
    return Engine::ToUtf8(breaker.GetFormatedText(Engine::ToUtf16(source), width));
}

void UITextProcessor::AddRuby(float x, float y, float width, std::u16string_view rubyText) {
    const std::string reading = Engine::ToUtf8(rubyText);
    ZELT_LOG_INFO(Format("RubyText:(x={0},y={1},w={2}):{3}", x, y, width, reading));
    SceneNode& node = GetRubyObject();
    RectTransform& rect = *node.GetRectTransform();
    // y is still a line number here, not a height.
    rect.SetAnchoredPosition({x, y});
    // Only the width follows the base; the height stays that of the template.
    rect.SetSizeDelta({width, rect.SizeDelta().y});
    node.GetComponent<Ui::Text>()->SetText(reading);
    // Activation also marks the node as taken, so the next reading of this pass gets another one.
    node.SetActive(true);
}

Ui::Text& UITextProcessor::RubyTextPrefab() {
    if (!m_rubyTextPrefab) m_rubyTextPrefab = &CreateRubyTextTemplateObject();
    return *m_rubyTextPrefab.Get();
}

Ui::Text& UITextProcessor::CreateRubyTextTemplateObject() {
    SceneNode& node = SceneNode::CreateUi("RubyText", &GetNode());
    node.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    node.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    // With the pivot at the lower left, the anchored position names the reading's bottom-left
    // corner, which then sits on the line's top.
    node.GetRectTransform()->SetPivot({0.0f, 0.0f});
    // A reading's x counts from the text's left edge and its y from the text's pivot (the line tops of
    // the layout): it hangs from that point of its parent, whatever the text's pivot.
    const Vector2 anchor{0.0f, CachedRectTransform().Pivot().y};
    node.GetRectTransform()->SetAnchorMin(anchor);
    node.GetRectTransform()->SetAnchorMax(anchor);
    auto& ruby = node.AddComponent<Ui::Text>();
    const Ui::Text& main = CachedUIText();
    ruby.SetAlignment(Ui::TextAnchor::LowerCenter);
    // A reading longer than its word runs over both sides, centred, instead of breaking.
    ruby.SetWrapping(false);
    ruby.SetFont(main.Font());
    ruby.SetColor(main.GetColor());
    // Halved as an integer: a main size of 25 gives 12, not 12.5.
    ruby.SetFontSize(static_cast<float>(static_cast<int>(main.FontSize()) / 2));
    return ruby;
}

SceneNode& UITextProcessor::GetRubyObject() {
    for (const auto& handle : m_rubyObjects) {
        if (SceneNode* node = handle.Get(); node && !node->ActiveSelf()) return *node;
    }
    // Reached when no pooled node is free, so the pool grows to the largest number of readings a
    // pass has needed.
    SceneNode& copy = RubyTextPrefab().GetNode().Clone(&GetNode());
    m_rubyObjects.emplace_back(&copy);
    return copy;
}

void UITextProcessor::ReleaseAllRubyObjects() {
    for (const auto& handle : m_rubyObjects) {
        if (SceneNode* node = handle.Get()) node->SetActive(false);
    }
}

void UITextProcessor::RepositionRubyObjects(const std::string& text) {
    // The written text laid out again as the component lays it out: each reading moves to its line's top.
    const auto layout = Ui::LayOutText(text, CachedUIText().Settings(), CachedRectTransform().Rect());
    const auto& lines = layout.lines;
    for (const auto& handle : m_rubyObjects) {
        SceneNode* node = handle.Get();
        if (!node || !node->ActiveSelf()) continue;
        RectTransform& rect = *node->GetRectTransform();
        const Vector2 position = rect.AnchoredPosition();
        const float index = std::floor(position.y);
        // The range is tested on the float, before the cast to an unsigned index. A negative or
        // NaN value fails the test, and the reading keeps its position.
        if (index >= 0.0f && index < static_cast<float>(lines.size())) {
            // A y of 2 becomes lines[2].top. The line number is lost by this, so the step can run
            // only once after each AddRuby.
            rect.SetAnchoredPosition({position.x, lines[static_cast<std::size_t>(index)].top});
        }
    }
}

}  // namespace Zelt::UI
