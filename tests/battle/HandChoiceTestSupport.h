#pragma once
// Answers the hand choices that abilities ask for, the way a player does: once a choice's layer is
// current and waiting, it points at a hand card and submits, one frame at a time. A deck-top view
// it closes.

#include <deque>
#include <typeindex>

#include "battle/flow/BattleActionContext.h"
#include "battle/input/BattleInputData.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/UIInputMessage.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ObservableSources.h"

namespace Zelt::App::Battle::Testing {

class HandChoiceAnswerer {
public:
    HandChoiceAnswerer(BattleActionContext& context, BattleInputData& input) : m_context(context), m_input(input) {
        m_frames.Add(Engine::Rx::EveryFrame().Subscribe([this](int) { Answer(); }));
    }
    ~HandChoiceAnswerer() { m_frames.Dispose(); }
    HandChoiceAnswerer(const HandChoiceAnswerer&) = delete;
    HandChoiceAnswerer& operator=(const HandChoiceAnswerer&) = delete;

    // The card for the next choice, in order. Without a queued card, or when the queued card is no
    // longer in the hand, the first hand card is taken.
    void Pick(BattleCardPtr card) { m_picks.push_back(std::move(card)); }
    // The choices answered so far.
    int Answered() const { return m_answered; }

private:
    void Answer() {
        if (!m_input.PassesGate()) return;
        const auto type = m_input.CurrentLayerType();
        // A deck-top view is closed at once, as a player who has seen it.
        if (type == std::type_index(typeid(PlayerThinkingDeckTopViewAction))) {
            UIInputMessage::BackArea::Submit::Publish();
            return;
        }
        if (type != std::type_index(typeid(PlayerThinkingHandSelectAction)) &&
            type != std::type_index(typeid(PlayerThinkingHandDiscardAction)))
            return;
        auto& hand = m_context.Hand();
        if (hand.Count() == 0) return;
        int index = 0;
        if (!m_picks.empty()) {
            BattleCardPtr wanted = std::move(m_picks.front());
            m_picks.pop_front();
            for (int i = 0; i < hand.Count(); ++i)
                if (wanted && hand[i].get() == wanted.get()) index = i;
        }
        // The focus range puts the special cards that are not in effect before the hand.
        int specials = 0;
        if (auto* focus = m_context.GetAction<PlayerFocusHandNormalCardAction>()) {
            focus->SetSpecialCards();
            specials = static_cast<int>(focus->SpecialIDs().size());
        }
        UIInputMessage::Card::Focus::Publish(specials + index, true);
        UIInputMessage::Card::Submit::Publish();
        ++m_answered;
    }

    BattleActionContext& m_context;
    BattleInputData& m_input;
    std::deque<BattleCardPtr> m_picks;
    int m_answered = 0;
    Engine::CompositeDisposable m_frames;
};

}  // namespace Zelt::App::Battle::Testing
