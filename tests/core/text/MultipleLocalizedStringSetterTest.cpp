/*
 * Checks that MultipleLocalizedStringSetter puts the reference belonging to a key into a
 * LocalizedStringBinding, with integer and with string keys. The fixture records the binding's
 * latest text in shown, which stays as it was when a key has no effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/text/MultipleLocalizedStringSetter.h"
#include "engine/locale/LocalizedString.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Testing {
namespace {

using Engine::LocalizedStringBinding;
using Engine::LocalizedStringReference;

class MultipleLocalizedStringSetterTest : public LanguageFixture {
protected:
    MultipleLocalizedStringSetterTest() {
        SwitchTo("ja");
        auto& node = Engine::SceneNode::Create("Button");
        binding = &node.AddComponent<LocalizedStringBinding>();
        // The connection is kept in a member so that it lasts as long as the fixture. Because
        // shown starts empty, an empty value later means that no text has been sent.
        connection = binding->OnUpdateString().Connect([this](const std::string& text) { shown = text; });
    }

    LocalizedStringBinding* binding = nullptr;
    Engine::Connection connection;
    std::string shown;
};

TEST_F(MultipleLocalizedStringSetterTest, IntegerKeysSwitchTheStringAndFollowTheLanguage) {
    using Setter = MultipleLocalizedStringSetter<int>;
    // The list holds key 1 twice and gives key 2 no reference, to show that the first pair wins
    // and that a null reference is skipped.
    Setter setter(binding,
                  {Setter::KeyReferencePair(0, LocalizedStringReference::Make("UI_TextTable", "Common_Yes")),
                   Setter::KeyReferencePair(1, LocalizedStringReference::Make("UI_TextTable", "Common_No")),
                   Setter::KeyReferencePair(1, LocalizedStringReference::Make("UI_TextTable", "Common_OK")),
                   Setter::KeyReferencePair(2, nullptr)});
    setter.Change(1);
    EXPECT_EQ(shown, "いいえ");  // the first pair of the key
    // Change is not called again: the binding itself sends the text of the chosen reference in the
    // new language.
    SwitchTo("en_US");
    EXPECT_EQ(shown, "No");
    setter.Change(0);
    EXPECT_EQ(shown, "Yes");
    // The reference is compared as well as the text, since a changed reference might not show in
    // the text at once.
    const auto before = binding->StringReference();
    setter.Change(7);  // no pair
    setter.Change(2);  // a pair without a reference
    EXPECT_EQ(binding->StringReference(), before);
    EXPECT_EQ(shown, "Yes");
}

TEST_F(MultipleLocalizedStringSetterTest, StringKeysCompareExactly) {
    using Setter = MultipleLocalizedStringSetter<std::string>;
    Setter setter(binding, {Setter::KeyReferencePair(
                               "Back", LocalizedStringReference::Make("UI_TextTable", "Common_Back"))});
    // Differs from the stored key only in case, so it finds no pair and sends no text.
    setter.Change("back");
    EXPECT_EQ(shown, "");
    setter.Change("Back");
    EXPECT_EQ(shown, "戻る");
}

}  // namespace
}  // namespace Zelt::App::Testing
