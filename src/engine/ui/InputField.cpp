/*
 * Runs an edit session on a text field and keeps its text within the character limit. Typing,
 * deleting and reverting all go through SetText, which cuts, compares and notifies, so listeners
 * hear of real changes only. m_editing guards the session: ActivateInputField opens it and
 * connects to the keyboards, and every way of ending it passes through EndEdit.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Time.h"
#include "engine/text/Unicode.h"
#include "engine/ui/EventSystem.h"

namespace Zelt::Engine::Ui {
namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Whole code points, as many as fit in limit UTF-16 units.
std::string CutToLimit(const std::string& text, int limit) {
    // A limit of zero or less means no limit. The length is counted in UTF-16 units, not bytes.
    if (limit <= 0 || Utf16Length(text) <= static_cast<std::size_t>(limit)) return text;
    std::string out;
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeUtf8(text, pos);
        const std::size_t width = c > 0xFFFF ? 2 : 1;
        // A code point above 0xFFFF takes two units and is never split: with limit 2, "a" followed
        // by an emoji keeps only "a", since 1 + 2 exceeds 2.
        if (units + width > static_cast<std::size_t>(limit)) break;
        units += width;
        AppendUtf8(out, c);
    }
    return out;
}

bool KeyPressed(const char* name) {
    for (InputDevice* device : InputSystem::Devices()) {
        if (device->Layout() != DeviceLayout::Keyboard) continue;
        if (const InputControl* key = device->TryGetControl(name); key && key->PressedThisFrame())
            return true;
    }
    return false;
}

// Turns SDL's text events on or off to match the edit session.
void SetSdlTextInput(bool on) {
    // Only a windowed run has SDL video; headless runs type through the scripted keyboard.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace

// Members not listed take their defaults, so a copy made during an edit starts out not editing and
// with no keyboard connections.
InputField::InputField(const InputField& other)
    : Selectable(other),
      m_text(other.m_text),
      m_characterLimit(other.m_characterLimit),
      m_contentType(other.m_contentType),
      m_keyboard(other.m_keyboard) {}

void InputField::SetText(std::string text) {
    // Cut before comparing, so text that differs only past the limit raises no event. The content
    // type is not checked here, only for typed text.
    text = CutToLimit(text, m_characterLimit);
    if (text == m_text) return;
    m_text = std::move(text);
    m_onValueChanged.Invoke(m_text);
}

void InputField::SetTextWithoutNotify(std::string text) { m_text = CutToLimit(text, m_characterLimit); }

void InputField::SetCharacterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    m_text = CutToLimit(m_text, m_characterLimit);
}

void InputField::ActivateInputField() {
    if (m_editing || !IsInteractable()) return;
    m_editing = true;
    m_editStartFrame = Time::FrameCount();
    // Kept for Escape, which puts this text back through EndEdit(true).
    m_original = m_text;
    for (InputDevice* device : InputSystem::Devices()) {
        // Engine:: is needed because the member function Keyboard hides the class of that name
        // here.
        if (auto* keyboard = dynamic_cast<Engine::Keyboard*>(device)) {
            // The handler captures this, so the connection is held in m_textInputs for the session
            // only and dropped in EndEdit.
            m_textInputs.push_back(
                keyboard->TextInput().Connect([this](const std::string& t) { AppendText(t); }));
        }
    }
    SetSdlTextInput(true);
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool revert) {
    if (!m_editing) return;
    // Cleared before any listener runs, so a listener that ends the edit again returns at once and
    // OnEndEdit fires once per session.
    m_editing = false;
    m_textInputs.clear();
    SetSdlTextInput(false);
    // Reverting comes before OnEndEdit, so its listeners receive the restored text; OnValueChanged
    // fires first if the text differs.
    if (revert) SetText(m_original);
    m_onEndEdit.Invoke(m_text);
}

bool InputField::Accepts(char32_t c, const std::string& text) const {
    // Refuses control characters, DEL and U+FFFD, the Unicode replacement character, for all
    // content types.
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
    switch (m_contentType) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            return IsDigit(c) || (c == U'-' && text.empty());
        case InputContentType::DecimalNumber:
            return IsDigit(c) || (c == U'-' && text.empty()) ||
                   (c == U'.' && text.find('.') == std::string::npos);
        case InputContentType::Alphanumeric:
            return IsDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }
    return false;
}

void InputField::AppendText(std::string_view typed) {
    if (!m_editing) return;
    std::string next = m_text;
    std::size_t pos = 0;
    const std::string source(typed);
    while (pos < source.size()) {
        const char32_t c = DecodeUtf8(source, pos);
        // Tested against the text built so far, not m_text, so typing "1.2.3" at once into an
        // empty decimal field gives "1.23". A refused character is skipped and the rest still
        // read.
        if (!Accepts(c, next)) continue;
        std::string candidate = next;
        AppendUtf8(candidate, c);
        if (m_characterLimit > 0 && Utf16Length(candidate) > static_cast<std::size_t>(m_characterLimit))
            break;
        next = std::move(candidate);
    }
    SetText(std::move(next));
}

void InputField::Backspace() {
    if (!m_editing || m_text.empty()) return;
    // Back over UTF-8 continuation bytes to the start of the last code point.
    std::size_t cut = m_text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xC0) == 0x80) --cut;
    SetText(m_text.substr(0, cut));
}

void InputField::OnPointerClick(PointerEvent& e) {
    if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSubmit(SelectionEvent&) {
    if (!m_editing) ActivateInputField();
}

void InputField::OnDeselect(SelectionEvent& e) {
    EndEdit(false);
    Selectable::OnDeselect(e);
}

void InputField::OnPointerPressAway(PointerEvent&) {
    // Only gives up the selection; the edit itself ends in OnDeselect.
    if (IsSelected()) EventSystem::Instance().SetSelected(nullptr, true);
}

void InputField::Update() {
    // The key that started editing this frame does not also end it.
    if (!m_editing || m_editStartFrame == Time::FrameCount()) return;
    if (KeyPressed("Backspace")) Backspace();
    if (KeyPressed("Escape")) {
        EndEdit(true);
    } else if (KeyPressed("Enter")) {
        // Submit listeners run while the field is still editing; OnEndEdit follows.
        m_onSubmit.Invoke(m_text);
        EndEdit(false);
    }
}

void InputField::OnDisable() {
    EndEdit(false);
    Selectable::OnDisable();
}

}  // namespace Zelt::Engine::Ui
