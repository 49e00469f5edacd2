/*
 * Feeds a text field with scripted keys, pointer presses and direct calls, and checks its text,
 * its focus and the signals it sends. Signal handlers append to three vectors, so a test can see
 * how often each signal fired and with which text. Keys need stepped frames to arrive, while
 * direct calls such as AppendText act at once.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/InputField.h"

namespace Zelt::Engine::Test {
namespace {

class InputFieldTest : public UiTest {
protected:
    InputFieldTest() {
        SceneNode& node = ImageBox("field", *canvas, {0, 0, 200, 40});
        field = &node.AddComponent<Ui::InputField>();
        connections.push_back(
            field->OnValueChanged().Connect([this](const std::string& t) { changes.push_back(t); }));
        connections.push_back(
            field->OnEndEdit().Connect([this](const std::string& t) { ends.push_back(t); }));
        connections.push_back(
            field->OnSubmitText().Connect([this](const std::string& t) { submits.push_back(t); }));
        app.StepFrames(1);
    }

    void Type(const std::string& text) {
        input.TypeText(text);
        app.StepFrames(1);
    }
    // Takes the key's name without its device, so "Enter" taps Keyboard/Enter, and runs two frames
    // before the caller looks at the result.
    void Key(const std::string& key) {
        input.Tap("Keyboard/" + key);
        app.StepFrames(2);
    }

    ScriptedInput input;
    Ui::InputField* field = nullptr;
    std::vector<std::string> changes, ends, submits;
    // Declared last and therefore destroyed first, before the vectors that the handlers write to.
    std::vector<Connection> connections;
};

TEST_F(InputFieldTest, AClickStartsEditingAndTypedTextArrives) {
    Type("ignored");  // not editing yet
    EXPECT_EQ(field->Text(), "");
    Pointer({50, 20}, true);
    Pointer({50, 20}, false, true);
    ASSERT_TRUE(field->IsFocused());
    Type("ab");
    Type("c");
    EXPECT_EQ(field->Text(), "abc");
    // One change is sent for each frame of typing, not for each character: "ab" arrives as a
    // single change.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc"}));
    Key("Backspace");
    EXPECT_EQ(field->Text(), "ab");
    Key("Enter");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(submits, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    Type("zz");
    EXPECT_EQ(field->Text(), "ab");
}

// A press away from the field ends the edit and gives the selection up, as a deselection does; the
// press starts no choice of its own.
TEST_F(InputFieldTest, APressAwayFromTheFieldEndsTheEdit) {
    Pointer({50, 20}, true);
    Pointer({50, 20}, false, true);
    ASSERT_TRUE(field->IsFocused());
    Type("ab");
    Pointer({600, 600}, true);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), nullptr);
    Pointer({600, 600}, false, true);
    // The release outside must not bring the edit back, so this text is dropped.
    Type("zz");
    EXPECT_EQ(field->Text(), "ab");
}

TEST_F(InputFieldTest, EscapePutsBackTheTextEditingBeganWith) {
    field->SetText("keep");
    // Comes after SetText because the text held at this moment is what Escape restores.
    field->ActivateInputField();
    Type("!!");
    EXPECT_EQ(field->Text(), "keep!!");
    Key("Escape");
    EXPECT_EQ(field->Text(), "keep");
    // The end signal carries the restored text, not the "keep!!" that was dropped.
    EXPECT_EQ(ends, (std::vector<std::string>{"keep"}));
    EXPECT_TRUE(submits.empty());
}

TEST_F(InputFieldTest, TheLimitCountsUtf16UnitsAndNeverSplitsACharacter) {
    // The two kanji take one unit each and an emoji two, so 2 + 2 fills the limit of 4 and the
    // second emoji is refused whole.
    field->SetCharacterLimit(4);
    field->ActivateInputField();
    Type("日本");
    Type("😀😀");  // two units each: only one fits
    EXPECT_EQ(field->Text(), "日本😀");
    field->Backspace();
    EXPECT_EQ(field->Text(), "日本");
    field->SetText("abcdef");
    EXPECT_EQ(field->Text(), "abcd");
    // Lowering the limit also cuts text that is already there.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->Text(), "ab");
}

TEST_F(InputFieldTest, ContentTypesFilterTypedCharacters) {
    struct Case {
        Ui::InputContentType type;
        const char* typed;
        const char* expected;
    };
    // A minus is kept only at the front and a decimal point only once, so "-1-2.3x" gives "-123"
    // as an integer and "1.2.3-" gives "1.23" as a decimal. Alphanumeric drops the accented letter
    // as well.
    for (const Case& c : std::vector<Case>{{Ui::InputContentType::Standard, "a b\n\t1", "a b1"},
                                           {Ui::InputContentType::IntegerNumber, "-1-2.3x", "-123"},
                                           {Ui::InputContentType::DecimalNumber, "1.2.3-", "1.23"},
                                           {Ui::InputContentType::Alphanumeric, "a_b-9é", "ab9"}}) {
        // Each case starts from empty text, since a leading minus or a first point depends on what
        // is already there.
        field->SetTextWithoutNotify("");
        field->SetContentType(c.type);
        field->ActivateInputField();
        field->AppendText(c.typed);
        EXPECT_EQ(field->Text(), c.expected) << c.typed;
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, SubmitFocusesAndDeselectionOrDisablingEndsTheEdit) {
    field->Select();
    Ui::SelectionEvent submit;
    field->OnSubmit(submit);
    EXPECT_TRUE(field->IsFocused());
    Ui::EventSystem::Instance().SetSelected(nullptr);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends.size(), 1u);

    field->ActivateInputField();
    field->GetNode().SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends.size(), 2u);

    // The node is active again, so the field's own interactable flag is what refuses the edit.
    field->GetNode().SetActive(true);
    field->SetInteractable(false);
    field->ActivateInputField();
    EXPECT_FALSE(field->IsFocused());
}

}  // namespace
}  // namespace Zelt::Engine::Test
