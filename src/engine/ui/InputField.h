#pragma once
// InputField: a single-line text entry. A click or a submit starts editing; typed text arrives from
// the keyboards' text events (SDL text input is switched on while editing); Backspace deletes, Enter
// submits and Escape puts back the text editing began with. Editing ends on those keys, on
// deselection (a press away from the field gives the selection up) and on disable, each time with
// OnEndEdit (after OnSubmitText for Enter).

#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Ui {

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
// The on-screen keyboard a device should show; desktops have none.
enum class KeyboardType { Default, NumberPad };

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler, public IPointerPressAwayHandler {
public:
    InputField() = default;
    // Settings and text, not listeners or the editing state.
    InputField(const InputField& other);

    const std::string& Text() const { return m_text; }
    // Cut to the character limit; OnValueChanged when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    // UTF-16 units; 0: no limit. Lowering it cuts the text (silently).
    int CharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit);
    InputContentType ContentType() const { return m_contentType; }
    void SetContentType(InputContentType type) { m_contentType = type; }
    KeyboardType Keyboard() const { return m_keyboard; }
    void SetKeyboard(KeyboardType type) { m_keyboard = type; }

    bool IsFocused() const { return m_editing; }
    void ActivateInputField();
    // Ends editing (OnEndEdit); nothing when not editing.
    void DeactivateInputField();

    // Typed text while editing: characters the content type refuses, control characters and those
    // past the limit are dropped.
    void AppendText(std::string_view typed);
    // Deletes the last character while editing.
    void Backspace();

    Signal<const std::string&>& OnValueChanged() { return m_onValueChanged; }
    Signal<const std::string&>& OnEndEdit() { return m_onEndEdit; }
    Signal<const std::string&>& OnSubmitText() { return m_onSubmit; }

    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit(SelectionEvent& e) override;
    void OnDeselect(SelectionEvent& e) override;
    void OnPointerPressAway(PointerEvent& e) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool Accepts(char32_t c, const std::string& text) const;
    void EndEdit(bool revert);

    std::string m_text;
    int m_characterLimit = 0;
    InputContentType m_contentType = InputContentType::Standard;
    KeyboardType m_keyboard = KeyboardType::Default;

    bool m_editing = false;
    int m_editStartFrame = 0;
    std::string m_original;
    std::vector<Connection> m_textInputs;
    Signal<const std::string&> m_onValueChanged;
    Signal<const std::string&> m_onEndEdit;
    Signal<const std::string&> m_onSubmit;
};

}  // namespace Zelt::Engine::Ui
