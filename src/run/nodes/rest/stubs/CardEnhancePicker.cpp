/*
 * Shows cards in a grid and lets the player mark up to a given number, then confirm or close.
 * Build creates the controls and their focus links, SetInput connects the actions, and ChooseTask
 * waits for submits and returns the marked cards. Cards, marks, buttons and texts are parallel
 * lists with one shared index, so they must keep the same length and order. The picker raises no
 * levels itself; that is left to whoever receives the result.
 */
#include "run/nodes/rest/stubs/CardEnhancePicker.h"

#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "core/input/InputActionExtensions.h"
#include "run/reward/panel/PanelWidgets.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Rest {

namespace {

const Engine::Color k_cardColor{0.24f, 0.3f, 0.46f, 1.0f};
const Engine::Color k_markedColor{0.3f, 0.55f, 0.35f, 1.0f};

// A level 2 card reads "Name Lv2", and "> Name Lv2 <" while marked.
std::string CardCaption(const Save::Parameter::CardData& card, bool marked) {
    const std::string name = Reward::Widgets::CardName(card.CardID(), card.Level());
    return (marked ? "> " : "") + name + " Lv" + std::to_string(card.Level()) + (marked ? " <" : "");
}

}  // namespace

CardEnhancePicker& CardEnhancePicker::Build(Engine::SceneNode& node, const std::vector<CardPtr>& cards, int num) {
    UI::TemplateLayout::Stretch(node);
    auto& picker = node.AddComponent<CardEnhancePicker>();
    picker.m_cards = cards;
    picker.m_marked.assign(cards.size(), false);
    picker.m_num = num;
    auto& root = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Root", &node), {0.0f, 0.0f}, {1500.0f, 860.0f});
    root.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.05f, 0.06f, 0.09f, 0.96f));
    auto& title = UI::TemplateLayout::MakeText("Title", root, {0.0f, 380.0f}, {1400.0f, 70.0f}, 42.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetText(Reward::Widgets::UiText("DECK_TITLE_CARD_LEVEL_UP"));
    std::vector<UI::SelectableUIBase*> controls;
    constexpr int k_columns = 4;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Four cards to a row, counted from the top left. Card 5 is in column 1 of row 1: x = -525
        // + 350 = -175 and y = 290 - 80 = 210.
        const float x = -525.0f + 350.0f * static_cast<float>(i % k_columns);
        const float y = 290.0f - 80.0f * static_cast<float>(i / k_columns);
        auto button = Reward::Widgets::MakeButton<UI::SelectableButtonHover>("Card" + std::to_string(i), root, {x, y},
                                                                             {330.0f, 68.0f}, k_cardColor, 28.0f);
        button.text->SetText(CardCaption(*cards[i], false));
        picker.m_buttons.emplace_back(button.button);
        picker.m_texts.emplace_back(button.text);
        controls.push_back(button.button);
    }
    // A second pass, because a link needs its neighbour to exist already. Links stop at row ends
    // and at the last card: of six cards, card 1 gets left 0, right 2 and down 5, while card 5
    // gets left 4 and up 1 but nothing to its right or below.
    for (std::size_t i = 0; i < picker.m_buttons.size(); ++i) {
        auto* button = picker.m_buttons[i].Get();
        if (i % k_columns > 0) button->SetLeft(picker.m_buttons[i - 1].Get());
        if (i % k_columns + 1 < k_columns && i + 1 < picker.m_buttons.size()) button->SetRight(picker.m_buttons[i + 1].Get());
        if (i >= k_columns) button->SetUp(picker.m_buttons[i - k_columns].Get());
        if (i + k_columns < picker.m_buttons.size()) button->SetDown(picker.m_buttons[i + k_columns].Get());
    }
    auto confirm = Reward::Widgets::MakeButton<UI::SelectableButtonHover>("Confirm", root, {160.0f, -370.0f}, {260.0f, 72.0f},
                                                                          Engine::Color(0.85f, 0.62f, 0.22f, 1.0f), 34.0f);
    confirm.text->SetText("OK");
    auto close = Reward::Widgets::MakeButton<UI::SelectableButtonHover>("Close", root, {-160.0f, -370.0f}, {260.0f, 72.0f},
                                                                        Engine::Color(0.45f, 0.45f, 0.5f, 1.0f), 34.0f);
    close.text->SetText("×");
    picker.m_confirm = confirm.button;
    picker.m_close = close.button;
    close.button->SetRight(confirm.button);
    confirm.button->SetLeft(close.button);
    // The last card has no card below it, so its down link is free to lead to the confirm button.
    // With no cards there is no last one to link, and the two lower buttons link just to each
    // other.
    if (!picker.m_buttons.empty()) {
        close.button->SetUp(picker.m_buttons.back().Get());
        confirm.button->SetUp(picker.m_buttons.back().Get());
        picker.m_buttons.back()->SetDown(confirm.button);
    }
    controls.push_back(confirm.button);
    controls.push_back(close.button);
    picker.m_group = &node.AddComponent<UI::SelectableUIGroup>();
    picker.m_group->SetLayoutList(controls);
    return picker;
}

// Call after Build, since the group and the close button are used here. The subscriptions are
// members and last beyond this call, and submit and cancel do nothing until ChooseTask sets
// m_waiting.
void CardEnhancePicker::SetInput(const InputManagement::InputActionGroup& actions) {
    const Engine::Handle<CardEnhancePicker> self(this);
    if (auto* action = actions.Select())
        m_select = UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*action, *m_group);
    if (auto* action = actions.Submit())
        m_inputs.Add(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
            if (self && self->m_waiting) self->m_group->Submit();
        }));
    if (auto* action = actions.Cancel())
        m_inputs.Add(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
            if (self && self->m_waiting) self->m_close->Submit();
        }));
}

// Waits until cards are confirmed or the picker is closed. An empty result means closed, or the
// picker vanished during the wait; marks set before closing are dropped.
Engine::Task<std::vector<CardEnhancePicker::CardPtr>> CardEnhancePicker::ChooseTask() {
    const Engine::Handle<CardEnhancePicker> self(this);
    std::vector<UI::SelectableUIBase*> controls;
    for (auto& button : m_buttons) controls.push_back(button.Get());
    controls.push_back(m_confirm.Get());
    controls.push_back(m_close.Get());
    // The same controls in the same order as the layout list from Build: cards, confirm, close.
    m_group->Initialize(controls);
    m_waiting = true;
    UI::SelectableUIBase* submitted = nullptr;
    auto submits = m_group->OnAnySubmitAsObservable().Subscribe([&submitted](UI::SelectableUIBase* ui) { submitted = ui; });
    std::vector<CardPtr> chosen;
    while (self) {
        submitted = nullptr;
        co_await Engine::WaitUntil([&] { return !self || submitted != nullptr; });
        if (!self) co_return chosen;
        if (submitted == m_close.Get()) break;
        if (submitted == m_confirm.Get()) {
            // The result follows the order of the cards, not the order of marking. The list is
            // still empty whenever this runs, because a confirm that finds marked cards leaves the
            // loop.
            for (std::size_t i = 0; i < m_cards.size(); ++i)
                if (m_marked[i]) chosen.push_back(m_cards[i]);
            // Confirming with nothing marked plays the error sound and keeps waiting, so an empty
            // result is never a confirmed one.
            if (!chosen.empty()) break;
            Sound::SystemSE::Play(Sound::SystemSE::k_error);
            continue;
        }
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            if (submitted != m_buttons[i].Get()) continue;
            int marked = 0;
            for (bool m : m_marked) marked += m ? 1 : 0;
            // The limit stops new marks only; a marked card can always be unmarked. With a limit
            // of 2 and two cards marked, a third is refused until one of them is released, as
            // marks are not swapped.
            if (!m_marked[i] && marked >= m_num) {
                Sound::SystemSE::Play(Sound::SystemSE::k_error);
                break;
            }
            m_marked[i] = !m_marked[i];
            if (auto* text = m_texts[i].Get()) text->SetText(CardCaption(*m_cards[i], m_marked[i]));
            Sound::SystemSE::Play(Sound::SystemSE::k_decision);
        }
    }
    m_waiting = false;
    co_return chosen;
}

}  // namespace Zelt::App::Rest
