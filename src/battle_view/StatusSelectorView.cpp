/*
 * Keeps one combatant's panel in step with the battle: which commentary entries it offers, whether
 * it can be selected, and whether its frame shows. Setup binds the combatant and subscribes to the
 * battle's streams; from then on those streams drive the changes, so the other methods expect
 * Setup to have run. Edits to the entry vector end in Republish, which refills the separate list
 * the commentary panel reads. Focus from the streams enters through OnFocusCommentary, while the
 * button's own calls enter through Selected and Deselected, which refuse in more cases; both ways
 * meet in SelectEvent and DeselectEvent. Subscriptions belong to the dispose target, not to this
 * view.
 */
#include "battle_view/StatusSelectorView.h"

#include <algorithm>
#include <cstdio>

#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "save/records/CardData.h"
#include "ui/faces/CommentaryPanel.h"
#include "save/records/DeckParameter.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::View {

namespace {

// Every "{0}" in text replaced by value, or text unchanged when it has none.
std::string ReplaceWord(const std::string& text, int value) {
    const std::string word = StatusSelectorView::k_replaceWord;
    if (text.find(word) == std::string::npos) return text;
    std::string out;
    std::size_t from = 0;
    // The search resumes behind the word in the source text, so the inserted digits are not
    // scanned again. "Deals {0} damage" with 12: the word is found at 6, out becomes "Deals 12",
    // from becomes 9, and the last line adds " damage".
    for (std::size_t at; (at = text.find(word, from)) != std::string::npos; from = at + word.size())
        out += text.substr(from, at - from) + std::to_string(value);
    return out + text.substr(from);
}

// The mark of one selector's assignment entries. Counted, not drawn: every random draw belongs to a
// named stream, and the battle's own GUIDs come from one of them.
Engine::Guid NextGroupGuid() {
    // One counter for the whole process, so two selectors never get the same mark. It is raised
    // before use: the first mark ends in 000000000001 and the tenth, written in hexadecimal, in
    // 00000000000a.
    static unsigned long long next = 0;
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx", ++next);
    return Engine::Guid::TryParse(text).value_or(Engine::Guid::Empty());
}

std::string TitleTimes(const std::string& title, int count) { return title + " x" + std::to_string(count); }

}  // namespace

void StatusSelectorView::SetParts(SelectBorderView* selectBorderView, Engine::RectTransform* commentableRectTransform) {
    m_selectBorderView = selectBorderView;
    m_commentableRectTransform = commentableRectTransform;
}

bool StatusSelectorView::IsCardPlaying() const { return m_cardUsingAction && m_cardUsingAction->IsPlaying(); }

// Before Setup the bound token is null and the cast gives null, so the answer is no.
bool StatusSelectorView::IsPartner() const {
    return dynamic_cast<const TokenOperator::Partner*>(m_bindSelectorToken) != nullptr;
}

bool StatusSelectorView::IsFrameShown() const {
    auto* border = m_selectBorderView.Get();
    return border && border->IsShow();
}

// Binds the view to one combatant and starts every subscription. The fields come first because the
// registrations below read them: the token, the actions and the flag that hides enemy actions must
// be set before any Register call.
void StatusSelectorView::Setup(Engine::SceneObject& disposeTarget, TokenOperator::Token& token,
                               IManageableBattleAction& manageable) {
    // Held as a plain pointer and read by later events, so the token must outlive them.
    m_bindSelectorToken = &token;
    m_handAction = manageable.GetAction<PlayerThinkingHandAction>();
    m_fieldAffectAction = manageable.GetAction<PlayerThinkingFieldAffectAction>();
    m_cardUsingAction = manageable.GetAction<CardUsingAction>();
    m_commentableGlossaryIDs.clear();
    Republish();
    // Only a BattleActionContext can ask for enemy actions to be hidden; with any other
    // implementation the flag stays false and they are registered.
    const auto* battle = dynamic_cast<const BattleActionContext*>(&manageable);
    m_isHideEnemyAction = battle && battle->HidesEnemyActions();
    HideSelectable();

    // A token that is neither enemy nor partner gets no entries of its own kind, only those for
    // its status effects.
    if (auto* enemy = dynamic_cast<TokenOperator::Enemy*>(&token)) {
        RegisterEnemyStatusGlossary(disposeTarget, *enemy);
    } else if (dynamic_cast<TokenOperator::Partner*>(&token)) {
        RegisterPartnerStatusGlossary(disposeTarget, manageable);
    }
    RegisterStatusAffectGlossary(disposeTarget);

    // The callbacks hold a handle instead of this, because the dispose target may keep them
    // subscribed after the view is gone. Each one then finds no view and does nothing.
    Engine::Handle<StatusSelectorView> self(this);
    token.OnDefeatAsObservable()
        .Subscribe([self](const TokenOperator::DefeatEvent&) {
            if (auto* view = self.Get()) {
                view->m_commentableGlossaryIDs.clear();
                view->Republish();
            }
        })
        .AddTo(disposeTarget);

    // Shared by the hand and target streams, whose events both carry the token first and the
    // pointer flag second. A selector hears the focus of other combatants too; that is how it
    // learns to drop its own selection.
    auto onFocus = [self](TokenOperator::Token* focused, bool fromPointer) {
        if (auto* view = self.Get()) view->OnFocusCommentary(focused, fromPointer);
    };
    if (m_handAction) {
        m_handAction->OnSelectedTokenStatusAsObservable()
            .Subscribe([onFocus](const PlayerThinkingHandAction::SelectedTokenStatusEvent& e) {
                onFocus(std::get<0>(e), std::get<1>(e));
            })
            .AddTo(disposeTarget);
    }
    if (m_fieldAffectAction) {
        m_fieldAffectAction->OnSelectedEnemyAsObservable()
            .Subscribe([onFocus](const PlayerThinkingFieldAffectAction::SelectedEnemyEvent& e) {
                onFocus(std::get<0>(e), std::get<1>(e));
            })
            .AddTo(disposeTarget);
    }

    if (m_handAction) {
        const bool isPartner = IsPartner();
        m_handAction->OnChangedInputLayerAsObservable()
            .Subscribe([self, isPartner](const std::optional<std::type_index>& layer) {
                auto* view = self.Get();
                if (!view) return;
                // Entering the hand phase makes the panel selectable. Entering target choice
                // leaves an enemy's panel as it was but hides the partner's. Another layer, or
                // none, hides both.
                const bool toHand = layer && *layer == std::type_index(typeid(PlayerThinkingHandAction));
                const bool toTarget = layer && *layer == std::type_index(typeid(PlayerThinkingFieldAffectAction));
                if (toHand) {
                    view->SetInteractable(true);
                } else if (isPartner || !toTarget) {
                    view->HideSelectable();
                }
            })
            .AddTo(disposeTarget);
    }
    // A card in use closes the panel for its whole run, from ready to end. The end only restores
    // selectability; the frame and commentary wait for the next selection.
    if (m_cardUsingAction) {
        m_cardUsingAction->OnReadyCardUsingAsObservable()
            .Subscribe([self](const BattleCardPtr&) {
                if (auto* view = self.Get()) view->HideSelectable();
            })
            .AddTo(disposeTarget);
        m_cardUsingAction->OnEndCardUsingAsObservable()
            .Subscribe([self](const BattleCardPtr&) {
                if (auto* view = self.Get()) view->SetInteractable(true);
            })
            .AddTo(disposeTarget);
    }
}

// Does its own clearing instead of calling DeselectEvent, which does nothing while a card plays or
// while an action is unknown. This one has to work in both cases, since Setup and the start of a
// card call it.
void StatusSelectorView::HideSelectable() {
    if (auto* border = m_selectBorderView.Get()) border->Hide();
    SetInteractable(false);
    ReleaseCommentary();
}

void StatusSelectorView::OnFocusCommentary(TokenOperator::Token* token, bool fromPointer) {
    // Reset first, so a focus on nobody or on another combatant leaves no selected token behind
    // for Submit.
    m_currenSelectedToken = nullptr;
    if (!token || !m_bindSelectorToken || token->Guid() != m_bindSelectorToken->Guid()) {
        DeselectEvent();
        return;
    }
    // Recorded even if SelectEvent then refuses to show the selection. Submit compares this
    // pointer with the bound token.
    m_currenSelectedToken = token;
    SelectEvent(fromPointer);
}

// Takes effect only in the hand phase or target choice, and not while a card plays.
void StatusSelectorView::SelectEvent(bool fromPointer) {
    if (!ActionsKnown() || IsCardPlaying()) return;
    const bool targetLayer = m_fieldAffectAction->IsCurrentInputLayer();
    if (!m_handAction->IsCurrentInputLayer() && !targetLayer) return;
    // The partner is never a card's target.
    if (targetLayer && IsPartner()) return;
    // The bound token is published, not the recorded one, because Selected arrives here without
    // passing through OnFocusCommentary.
    UIInputMessage::TokenStatus::Focus::Publish(m_bindSelectorToken, fromPointer);
    UI::SelectableButton::Selected(fromPointer);
    if (auto* border = m_selectBorderView.Get()) border->Show();
    if (auto* partner = m_PartnerStatusSelectorView.Get())
        if (auto* border = partner->m_selectBorderView.Get()) border->Hide();
    // The battle's selection moves by the model, not by the event system: the commentary follows it.
    if (auto* commentary = UI::CommentaryPanelController::TryInstance()) {
        commentary->OnSelectionUpdated(&GetNode());
        // Set only when there was a panel to bind, so ReleaseCommentary knows whether this
        // selector has something to let go.
        m_commentaryBound = true;
    }
}

void StatusSelectorView::DeselectEvent() {
    if (!m_handAction || !m_fieldAffectAction) return;
    // While a card plays the selection is left alone here; HideSelectable has already dealt with
    // it at the card's start.
    if (m_cardUsingAction && !m_cardUsingAction->IsPlaying()) {
        UI::SelectableButton::Deselected();
        if (auto* border = m_selectBorderView.Get()) border->Hide();
        ReleaseCommentary();
    }
}

void StatusSelectorView::ReleaseCommentary() {
    // Without this check, every selector told that another combatant has the focus would empty the
    // panel, even one that had never bound it.
    if (!m_commentaryBound) return;
    m_commentaryBound = false;
    if (auto* commentary = UI::CommentaryPanelController::TryInstance()) commentary->OnSelectionUpdated(nullptr);
}

void StatusSelectorView::Selected(bool fromPointer) {
    if (!ActionsKnown() || IsCardPlaying()) return;
    // During target choice with a shielding enemy the button's own selection is ignored, so only
    // the battle's focus stream moves the frame. OnFocusCommentary calls SelectEvent directly and
    // skips this check.
    if (m_fieldAffectAction->IsCurrentInputLayer() && m_fieldAffectAction->AnyShieldingEnemy()) return;
    SelectEvent(fromPointer);
}

void StatusSelectorView::Deselected() {
    if (!ActionsKnown() || IsCardPlaying()) return;
    // The counterpart of the check in Selected: the pointer leaving the panel must not take away a
    // frame that the focus stream has set.
    if (m_fieldAffectAction->IsCurrentInputLayer() && m_fieldAffectAction->AnyShieldingEnemy()) return;
    DeselectEvent();
}

// Chooses the combatant as a target, so it works only in the target layer. A selected partner is
// refused. With a shielding enemy only the selected combatant passes; without one, the panel need
// not be selected first.
void StatusSelectorView::Submit() {
    if (!m_fieldAffectAction || !m_fieldAffectAction->IsCurrentInputLayer()) return;
    const bool isSelected = m_currenSelectedToken != nullptr && m_currenSelectedToken == m_bindSelectorToken;
    if (isSelected && IsPartner()) return;
    if (m_fieldAffectAction->AnyShieldingEnemy() && !isSelected) return;
    UIInputMessage::TokenStatus::Submit::Publish(m_bindSelectorToken);
    UI::SelectableButton::Submit();
}

// Removes every entry that matches, not just the first, and republishes even if none did.
void StatusSelectorView::RemoveEntries(const std::function<bool(const Entry&)>& match) {
    auto& list = m_commentableGlossaryIDs;
    list.erase(std::remove_if(list.begin(), list.end(), match), list.end());
    Republish();
}

// The commentary panel reads a plain list: it is rebuilt after every change of the entries.
void StatusSelectorView::Republish() {
    m_commentaryList.Clear();
    for (const auto& e : m_commentableGlossaryIDs)
        m_commentaryList.Add(UI::CommentaryEntry{e.id, e.guid, e.nameReplaceEvent, e.descriptionReplaceEvent});
}

void StatusSelectorView::RegisterStatusAffectGlossary(Engine::SceneObject& disposeTarget) {
    if (!m_bindSelectorToken) return;
    Engine::Handle<StatusSelectorView> self(this);
    // The owner is held by handle as well: adding an effect makes a further subscription on it,
    // possibly long after this call. If the owner is gone, no entry is added.
    Engine::Handle<Engine::SceneObject> owner(&disposeTarget);
    m_bindSelectorToken->OnNewStatusAffectAsObservable()
        .Subscribe([self, owner](StatusAffects::StatusAffectBase* effect) {
            auto* view = self.Get();
            auto* target = owner.Get();
            if (view && target && effect) view->AddStatusAffectGlossaryObserver(*effect, *target);
        })
        .AddTo(disposeTarget);
}

void StatusSelectorView::AddStatusAffectGlossaryObserver(StatusAffects::StatusAffectBase& effect,
                                                         Engine::SceneObject& disposeTarget) {
    if (!effect.Reference) return;
    // The type name is the entry's id, and the removal below finds the entry by it. It is captured
    // by value, so the callback needs nothing from the effect itself.
    const std::string typeName = Engine::EnumName(effect.Type());
    ReplaceEvent name;
    if (effect.EffectValueParseType == StatusAffects::StatusAffectBase::ValueParseType::Int) {
        // The amount is read when the title is built, not at registration. A title "Poison" with
        // amount 3 then reads "Poison x3". Effects with another kind of value keep their plain
        // title.
        auto value = effect.ReadOnlyEffectValueInt();
        name = [value](const std::string& title) { return TitleTimes(title, value.Value()); };
    } else {
        name = [](const std::string& title) { return title; };
    }
    m_commentableGlossaryIDs.push_back(Entry{typeName, Engine::Guid::Empty(), std::move(name), nullptr});
    Republish();
    Engine::Handle<StatusSelectorView> self(this);
    effect.OnRemoveAffectAsObservable()
        .Subscribe([self, typeName](const Engine::Unit&) {
            if (auto* view = self.Get()) view->RemoveStatusAffectGlossaryObserver(typeName);
        })
        .AddTo(disposeTarget);
}

void StatusSelectorView::RemoveStatusAffectGlossaryObserver(const std::string& typeName) {
    RemoveEntries([&](const Entry& e) { return e.id == typeName; });
}

void StatusSelectorView::RegisterEnemyStatusGlossary(Engine::SceneObject& disposeTarget, TokenOperator::Enemy& enemy) {
    if (m_isHideEnemyAction) return;
    Engine::Handle<StatusSelectorView> self(this);
    // The two streams work as a pair: the entry of the outgoing order is removed before the
    // update, and that of the new first order is added after it. With enemy actions hidden,
    // neither is subscribed.
    enemy.OnAfterUpdateNextActionFirstAsObservable()
        .Subscribe([self](const TokenActionOrder::EnemyActionOrderPtr& order) {
            if (auto* view = self.Get()) view->AddEnemyActionGlossaryObserver(order);
        })
        .AddTo(disposeTarget);
    enemy.OnBeforeUpdateNextActionFirstAsObservable()
        .Subscribe([self](const TokenActionOrder::EnemyActionOrderPtr& order) {
            if (auto* view = self.Get()) view->RemoveEnemyActionGlossaryObserver(order);
        })
        .AddTo(disposeTarget);
}

void StatusSelectorView::AddEnemyActionGlossaryObserver(const TokenActionOrder::EnemyActionOrderPtr& order) {
    if (!order || !order->EnemyActionPattern()) return;
    using ActionType = Mst::Class::EnemyAction::ActionType;
    const auto& action = order->EnemyAction();
    // An order without an action counts as InValid, which is not among the types below, so its
    // description stays unchanged.
    const ActionType type = action ? action->Type() : ActionType::InValid;
    const bool showsValue = type == ActionType::Attack || type == ActionType::LifeDrain ||
                            type == ActionType::ArmorPenetration || type == ActionType::Sacrifice;
    ReplaceEvent description;
    if (showsValue) {
        // The preview is read each time the description is built, so the text shows the value of
        // that moment and not the one at announcement.
        auto preview = order->ReadOnlyPreviewValueRP();
        description = [preview](const std::string& text) { return ReplaceWord(text, preview.Value()); };
    } else {
        description = [](const std::string& text) { return text; };
    }
    // Put at the front so that the announced action stands before the status effects, which are
    // appended.
    m_commentableGlossaryIDs.insert(m_commentableGlossaryIDs.begin(),
                                    Entry{std::string(order->EnemyActionPattern()->ID().View()),
                                          Engine::Guid::Empty(), nullptr, std::move(description)});
    Republish();
}

void StatusSelectorView::RemoveEnemyActionGlossaryObserver(const TokenActionOrder::EnemyActionOrderPtr& order) {
    if (!order || !order->EnemyActionPattern()) return;
    const std::string id(order->EnemyActionPattern()->ID().View());
    RemoveEntries([&](const Entry& e) { return e.id == id; });
}

void StatusSelectorView::RegisterPartnerStatusGlossary(Engine::SceneObject& disposeTarget,
                                                       IManageableBattleAction& manageable) {
    m_cardDataCache.clear();
    m_cardDataOrder.clear();
    // Marks the entries that come from the assignment pile, so a rebuild can replace them without
    // touching the others, which carry the empty GUID.
    const Engine::Guid assignmentGuid = NextGroupGuid();
    Engine::Handle<StatusSelectorView> self(this);
    // Captured as a plain pointer, so the battle context must live as long as the subscription on
    // the dispose target.
    IManageableBattleAction* context = &manageable;
    manageable.ReadOnlyAssignment()
        .ObserveCountChanged(false)
        .Subscribe([self, context, assignmentGuid](int) {
            if (auto* view = self.Get()) view->UpdateGlossaryObserver(*context, assignmentGuid);
        })
        .AddTo(disposeTarget);
    if (auto deck = Save::UserData::Instance().Deck().Data()) {
        Engine::Handle<Engine::SceneObject> owner(&disposeTarget);
        deck->ActiveSpecialCardGroupIDs()
            .ObserveAdd()
            .Subscribe([self, owner](const Engine::CollectionAddEvent<std::string>& e) {
                auto* view = self.Get();
                auto* target = owner.Get();
                if (view && target) view->RegisterUnitAbilityGlossary(*target, e.value);
            })
            .AddTo(disposeTarget);
    }
}

// Rebuilds the assignment entries from the whole pile instead of applying the single change, so
// they move to the end of the list each time.
void StatusSelectorView::UpdateGlossaryObserver(IManageableBattleAction& manageable,
                                                const Engine::Guid& assignmentCardGuid) {
    auto& list = m_commentableGlossaryIDs;
    // Runs backwards because erasing an entry shifts only those behind it, which have already been
    // visited.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        if (list[static_cast<std::size_t>(i)].guid == assignmentCardGuid)
            list.erase(list.begin() + i);
    }
    m_cardDataCache.clear();
    m_cardDataOrder.clear();
    const auto& pile = manageable.ReadOnlyAssignment();
    for (int i = 0; i < pile.Count(); ++i) {
        const BattleCardPtr& card = pile[i];
        if (!card || !card->CardData()) continue;
        // Cards with the same glossary ID share one entry. A pile of A, B, A gives A with count 2
        // and B with count 1, listed as A, B; A's title gets " x2" and B's stays plain.
        const std::string key = card->CardData()->GetBattleTextGlossaryID();
        auto it = m_cardDataCache.find(key);
        if (it != m_cardDataCache.end()) {
            ++it->second->Count;
        } else {
            m_cardDataCache.emplace(key, std::make_shared<CardContent>(card, 1));
            // The map sorts by key, so this vector keeps the order in which the cards first appear
            // in the pile.
            m_cardDataOrder.push_back(key);
        }
    }
    for (const auto& key : m_cardDataOrder) {
        // The callbacks share ownership of the content, so it stays valid for them after the next
        // rebuild clears the cache. The attack power they show is that of the first card in the
        // group, read when the text is built.
        std::shared_ptr<CardContent> content = m_cardDataCache[key];
        list.push_back(Entry{
            key, assignmentCardGuid,
            [content](const std::string& title) {
                return content->Count < 2 ? title : TitleTimes(title, content->Count);
            },
            [content](const std::string& text) {
                return ReplaceWord(text, content->BattleCardData->AttackPower().Value());
            }});
    }
    Republish();
}

// The entry is added before the deck is looked up, so it appears even without a deck; only the
// subscription for its removal depends on one.
void StatusSelectorView::RegisterUnitAbilityGlossary(Engine::SceneObject& disposeTarget, const std::string& id) {
    m_commentableGlossaryIDs.push_back(Entry{id, Engine::Guid::Empty(), nullptr, nullptr});
    Republish();
    auto deck = Save::UserData::Instance().Deck().Data();
    if (!deck) return;
    Engine::Handle<StatusSelectorView> self(this);
    // Each registered group adds its own subscription, which reacts to the removal of any group,
    // not just its own. A repeated removal finds nothing and only republishes.
    deck->ActiveSpecialCardGroupIDs()
        .ObserveRemove()
        .Subscribe([self](const Engine::CollectionRemoveEvent<std::string>& e) {
            if (auto* view = self.Get()) view->RemoveUnitAbilityGlossaryObserver(e.value);
        })
        .AddTo(disposeTarget);
}

void StatusSelectorView::RemoveUnitAbilityGlossaryObserver(const std::string& id) {
    // Matches by id alone, whatever the entry's mark.
    RemoveEntries([&](const Entry& e) { return e.id == id; });
}

}  // namespace Zelt::App::Battle::View
