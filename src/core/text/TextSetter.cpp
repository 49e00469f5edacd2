/*
 * Formats numbers and writes strings to the text component found on the bound component's node.
 * The numeric Set overloads go through FormatNumber to the string overload, which stores the
 * string before handing it to the static SetString. SetString and GetString search in the same
 * order, so reads and writes reach the same component. TextMultiSetter stores one string and sends
 * it to each live handle in its list.
 */
#include "core/text/TextSetter.h"

#include "core/text/UITextProcessor.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

namespace Zelt::UI {
namespace {

constexpr const char* k_noComponentWarning = "[TextSetter] コンポーネントを取得できません。";

}  // namespace

std::string TextSetter::FormatNumber(std::int64_t value) { return std::to_string(value); }

std::string TextSetter::FormatNumber(std::int64_t value, const std::string& format) {
    // An empty format takes the plain digits path. Otherwise the format goes inside a placeholder:
    // "#,0" becomes "{0:#,0}", which prints 1234567 as 1,234,567 where the culture's separator is
    // a comma.
    if (format.empty()) return FormatNumber(value);
    // The value's own width decides hexadecimal digits: an int widened here prints as 64 bits.
    return Engine::Format("{0:" + format + "}", value);
}

std::string TextSetter::FormatNumber(std::int64_t value, bool withComma) {
    return withComma ? FormatNumber(value, k_CommaSeperatedFormat) : FormatNumber(value);
}

void TextSetter::Set(std::string str) {
    // Stored even when the target is gone, since SetString returns quietly on null; Text() gives
    // the last string set, not necessarily one that is shown.
    m_string = std::move(str);
    SetString(m_textComponent.Get(), m_string);
}

void TextSetter::Set(std::int64_t value) { Set(FormatNumber(value)); }
void TextSetter::Set(std::int64_t value, const std::string& ToStringFormat) {
    Set(FormatNumber(value, ToStringFormat));
}
void TextSetter::Set(std::int64_t value, bool withComma) { Set(FormatNumber(value, withComma)); }

void TextSetter::SetActive(bool isActive) {
    Engine::Component* target = m_textComponent.Get();
    if (!target) throw Engine::InvalidOperationError("TextSetter.SetActive needs a bound text component.");
    target->GetNode().SetActive(isActive);
}

void TextSetter::SetString(Engine::Component* textComponent, const std::string& str) {
    if (!textComponent) return;
    // The search starts from the node, so the bound component may be any component beside the
    // text.
    Engine::SceneNode& node = textComponent->GetNode();
    // The processor must be tried first: on a node with both kinds, writing straight to the
    // Ui::Text would bypass the line breaking.
    if (auto* processor = node.GetComponent<UITextProcessor>()) {
        processor->text(str);
    } else if (auto* text = node.GetComponent<Engine::Ui::Text>()) {
        text->SetText(str);
    } else {
        Engine::Log::Warning(k_noComponentWarning);
    }
}

void TextSetter::SetString(const std::vector<Engine::Handle<Engine::Component>>* textComponents,
                           const std::string& str) {
    if (!textComponents) return;
    for (const auto& component : *textComponents) {
        // Handles whose component is gone are skipped, and the remaining ones still receive the
        // text.
        if (Engine::Component* live = component.Get()) SetString(live, str);
    }
}

std::string TextSetter::GetString(Engine::Component* textComponent) {
    if (!textComponent) return {};
    Engine::SceneNode& node = textComponent->GetNode();
    if (auto* processor = node.GetComponent<UITextProcessor>()) return processor->text();
    if (auto* text = node.GetComponent<Engine::Ui::Text>()) return text->GetText();
    Engine::Log::Warning(k_noComponentWarning);
    return {};
}

void TextMultiSetter::Set(std::string str) {
    m_string = std::move(str);
    TextSetter::SetString(&m_textComponents, m_string);
}

}  // namespace Zelt::UI
