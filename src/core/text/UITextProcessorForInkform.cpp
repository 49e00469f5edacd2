/*
 * Breaks a source text into lines for the Ui::Text on its node and places the readings in the same
 * pass. UpdateText frees the pooled reading nodes, then GetFormatedText runs the breaker, which
 * asks GetTextWidth for widths and calls AddRuby for each reading. AddRuby works out the final
 * height from the line number and the two font sizes, so no second pass over the readings follows.
 * Component handles are looked up on first use and kept.
 */
#include "core/text/UITextProcessorForInkform.h"

#include <exception>

#include "core/text/KinsokuLineBreaker.h"
#include "core/text/RubyHandles.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/Format.h"
#include "engine/text/Unicode.h"
#include "engine/ui/Text.h"

namespace Zelt::UI {

using Engine::RectTransform;
using Engine::SceneNode;
namespace Ui = Engine::Ui;

namespace {

// The line terminator of the platform, written where the source has a line feed.
constexpr std::u16string_view k_platformLineTerminator = u"\n";

}  // namespace

// The two component caches are not copied, so the copy finds those of its own node. The ruby
// handles are copied and go through RemapHandles.
UITextProcessorForInkform::UITextProcessorForInkform(const UITextProcessorForInkform& other)
    : Component(other),
      m_text(other.m_text),
      m_rubyTextPrefab(other.m_rubyTextPrefab),
      m_rubyObjects(other.m_rubyObjects) {}

void UITextProcessorForInkform::RemapHandles(const Engine::HandleRemapper& remapper) {
    Component::RemapHandles(remapper);
    RemapRubyHandles(remapper, m_rubyTextPrefab, m_rubyObjects);
}

void UITextProcessorForInkform::text(std::string value) {
    m_text = std::move(value);
    UpdateText();
}

void UITextProcessorForInkform::OnRectTransformDimensionsChange() {
    Component::OnRectTransformDimensionsChange();
    UpdateText();
}

RectTransform& UITextProcessorForInkform::CachedRectTransform() {
    if (!m_rectTransform) m_rectTransform = GetNode().GetRectTransform();
    if (!m_rectTransform)
        throw Engine::InvalidOperationError("UITextProcessorForInkform needs a rect transform.");
    return *m_rectTransform.Get();
}

Ui::Text& UITextProcessorForInkform::CachedUIText() {
    if (!m_uiText) m_uiText = GetNode().GetComponent<Ui::Text>();
    if (!m_uiText)
        throw Engine::InvalidOperationError("UITextProcessorForInkform needs a Ui::Text on its node.");
    return *m_uiText.Get();
}

void UITextProcessorForInkform::UpdateText() {
    // Frees the nodes before the breaker asks for new ones; otherwise the old readings would stay
    // visible beside the new.
    ReleaseAllRubyObjects();
    // An empty source gives an empty string and no readings, so this also clears the display.
    CachedUIText().SetText(GetFormatedText(m_text));
}

float UITextProcessorForInkform::GetTextWidth(std::u16string_view message) {
    if (message.empty()) return 0.0f;
    try {
        // The piece as the text would lay it out now, not shown: the advance of its last line.
        Ui::Text& text = CachedUIText();
        const auto layout =
            Ui::LayOutText(Engine::ToUtf8(message), text.Settings(), CachedRectTransform().Rect());
        if (layout.lines.empty()) return 0.0f;
        const int last = static_cast<int>(layout.lines.size()) - 1;
        // If a piece is laid out as two lines with advances 10, 10 and then 12, the result is 12:
        // characters of earlier lines don't count.
        float width = 0.0f;
        for (const auto& c : layout.characters) {
            if (c.line == last) width += c.advance;
        }
        return width;
    } catch (const std::exception&) {
        // A failed measurement counts as zero width, so the breaker carries on instead of the
        // whole update failing.
        return 0.0f;
    }
}

std::string UITextProcessorForInkform::GetFormatedText(const std::string& source) {
    if (source.empty()) return {};
    const float width = CachedRectTransform().Rect().width;
    // Set before the breaker runs, because GetTextWidth measures with the text's current settings.
    CachedUIText().SetOverflow(Ui::TextOverflow::Overflow);
    KinsokuLineBreaker breaker(
        [this](std::u16string_view text) { return GetTextWidth(text); },
        [this](float x, float y, float w, std::u16string_view reading) { AddRuby(x, y, w, reading); },
        LineBreakOptions{.sourceLineTerminator = k_platformLineTerminator});
    return Engine::ToUtf8(breaker.GetFormatedText(Engine::ToUtf16(source), width));
}

void UITextProcessorForInkform::AddRuby(float x, float y, float width, std::u16string_view rubyStr) {
    SceneNode& node = GetRubyObject();
    auto& ruby = *node.GetComponent<Ui::Text>();
    RectTransform& rect = *node.GetRectTransform();
    const float line = y;
    const float mainSize = CachedUIText().FontSize();
    rect.SetAnchoredPosition({x, -(mainSize * line + (line + 0.5f) * ruby.FontSize())});
    rect.SetSizeDelta({width, rect.SizeDelta().y});
    const auto position = rect.AnchoredPosition();
    ZELT_LOG_INFO(Engine::Format("{0}: ({1}, {2}) {3}", node.Name(), position.x, position.y, width));
    ruby.SetText(Engine::ToUtf8(rubyStr));
    // Comes last, so the node appears already filled; being active also takes it out of the pool
    // until the next release.
    node.SetActive(true);
}

Ui::Text& UITextProcessorForInkform::RubyTextPrefab() {
    if (!m_rubyTextPrefab) m_rubyTextPrefab = &CreateRubyTextTemplateObject();
    Ui::Text& prefab = *m_rubyTextPrefab.Get();
    // The template only serves as a source for clones and must not show itself. This also turns
    // off an active one given through SetRubyTextPrefab.
    if (prefab.GetNode().ActiveSelf()) prefab.GetNode().SetActive(false);
    return prefab;
}

Ui::Text& UITextProcessorForInkform::CreateRubyTextTemplateObject() {
    SceneNode& node = SceneNode::CreateUi("RubyText", &GetNode());
    node.SetActive(false);
    node.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    node.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    RectTransform& rect = *node.GetRectTransform();
    // Both anchors sit at the parent's top-left corner, which is what the negative heights in
    // AddRuby count from.
    rect.SetAnchorMin({0.0f, 1.0f});
    rect.SetAnchorMax({0.0f, 1.0f});
    rect.SetPivot({0.0f, 0.0f});
    auto& ruby = node.AddComponent<Ui::Text>();
    const Ui::Text& main = CachedUIText();
    ruby.SetAlignment(Ui::TextAnchor::LowerCenter);
    ruby.SetWrapping(false);
    // Font, colour and size are taken from the main text once, when the template is made; later
    // changes to the main text don't reach it.
    ruby.SetFont(main.Font());
    ruby.SetColor(main.GetColor());
    // Not rounded: a main size of 25 gives 12.5.
    ruby.SetFontSize(main.FontSize() * 0.5f);
    return ruby;
}

SceneNode& UITextProcessorForInkform::GetRubyObject() {
    for (const auto& handle : m_rubyObjects) {
        if (SceneNode* node = handle.Get(); node && !node->ActiveSelf()) return *node;
    }
    SceneNode& copy = RubyTextPrefab().GetNode().Clone(&GetNode());
    // Makes a new node match a reused one: both reach AddRuby inactive.
    copy.SetActive(false);
    m_rubyObjects.emplace_back(&copy);
    return copy;
}

void UITextProcessorForInkform::ReleaseAllRubyObjects() {
    for (const auto& handle : m_rubyObjects) {
        // Nodes are hidden, not destroyed, so the next pass can reuse them; handles without a node
        // are passed over.
        if (SceneNode* node = handle.Get()) node->SetActive(false);
    }
}

}  // namespace Zelt::UI
