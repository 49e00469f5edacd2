/*
 * Builds, fills and animates a hand card and pools its views. SetupTask binds a view to one card's
 * data; from then on subscriptions rewrite the description, while Update polls cost, cost
 * visibility and condition and repaints what differs from the last value shown. Condition changes
 * go through a cancellable wait, so the latest one colours the frame. Focus and clicks are
 * published as input messages. CardSpawner lends views out and takes them back; a rented view
 * keeps its former card until SetupTask runs again.
 */
#include "battle_view/CardView.h"

#include "battle/tokens/StatusAffectBase.h"

#include "battle/tokens/helper/MstFinders.h"
#include "battle/input/UIInputMessage.h"
#include "battle/tokens/IToken.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/runtime/Errors.h"
#include "engine/task/Waits.h"
#include "master/records/Buff.h"
#include "master/records/CardAbility.h"
#include "save/records/CardData.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::Battle::View {

namespace {

constexpr const char* k_colorOpen = "<color=#4DFFA6>";
constexpr const char* k_colorClose = "</color>";
// Scales the face, built at the template's own height, to the card's 315 units.
constexpr float k_faceScale = 315.0f / UI::FaceTemplates::k_cardHeight;

// The search resumes behind the inserted text, so a replacement that contains the word itself
// cannot loop forever. The word must not be empty, as an empty match never runs out.
std::string ReplaceAll(std::string text, const std::string& word, const std::string& with) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + with.size()))
        text.replace(at, word.size(), with);
    return text;
}

// The names must match those from ConditionStateName. Any other name gives alpha 0, which hides
// the frame while its node stays active.
Engine::Color ConditionColor(const std::string& state) {
    if (state == "valid") return Engine::Color(1.0f, 0.85f, 0.30f, 1.0f);
    if (state == "debuff") return Engine::Color(0.70f, 0.35f, 0.95f, 1.0f);
    if (state == "insufficiency") return Engine::Color(0.35f, 0.35f, 0.40f, 1.0f);
    return Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

// An invalid card and one that costs too much share a look, as do the three debuffs. "Default"
// ends up as the invisible frame.
const char* ConditionStateName(CardCondition condition) {
    switch (condition) {
        case CardCondition::IsInvalid:
        case CardCondition::CostOver:
            return "insufficiency";
        case CardCondition::HasProvocation:
        case CardCondition::HasRestraint:
        case CardCondition::HasSealing:
            return "debuff";
        case CardCondition::Success:
            return "valid";
        default:
            return "Default";
    }
}

// The first Protection ability in the list decides and later ones are not added. Null entries are
// skipped, and amount is left untouched when nothing is found.
bool CardText::TryGetProtection(const std::vector<std::shared_ptr<const Mst::Class::CardAbility>>& abilities,
                                int& amount) {
    for (const auto& ability : abilities) {
        if (ability && ability->TryGetBuffType() == Mst::Class::Buff::BuffType::Protection) {
            amount = ability->EffectValueBuffCount();
            return true;
        }
    }
    return false;
}

std::string CardText::ApplyText(BattleCardData& card) { return ApplyText(card.BaseAbilityText(), card); }

// Swaps the power and protection words for the card's current numbers. Without card data the words
// stay in the text as they are.
std::string CardText::ApplyText(std::string baseText, BattleCardData& card) {
    std::string text = std::move(baseText);
    const auto& data = card.CardData();
    if (text.find(k_powerReplaceWord) != std::string::npos && data) {
        text = ReplaceAll(
            std::move(text), k_powerReplaceWord,
            Save::Parameter::CardData::BuildPowerText(data->GetBaseLevelPower(), card.AttackPower().Value()));
    }
    if (text.find(k_protectionNumReplaceWord) != std::string::npos && data) {
        const auto ids = data->GetBaseLevelAbilityIDs();
        std::vector<Battle::Helper::MstPtr<Mst::Class::CardAbility>> baseAbilities;
        if (Battle::Helper::MstCardAbilityFinder::TryFindMsts(ids, baseAbilities)) {
            // Stays 0 when the base abilities hold no protection, so a value above 0 then counts
            // as raised.
            int base = 0;
            int value = 0;
            CardText::TryGetProtection(baseAbilities, base);
            if (CardText::TryGetProtection(card.MstCardAbilities(), value)) {
                // The owner's protection bonus applies to its cards and comes on top of the
                // ability's own value.
                if (auto* owner = card.OwnerToken()) value += owner->StatusAffect().ProtectionAddRP().Value();
                // The card's own bonus (a charm or an ability that raised this card's protection).
                int bonus = 0;
                if (const auto& package = card.StatusAffectAdditionalPackage();
                    package && package->TryGetEffectValue(StatusAffects::BuffType::Protection, bonus))
                    value += bonus;
                // Penalties cannot push the number below zero: 5 with a bonus of -8 shows 0.
                value = std::max(value, 0);
                std::string number = std::string(k_plusSymbol) + std::to_string(value);
                // Coloured only when above the base value. With base 5, ability 5, owner bonus 2
                // and card bonus 1 the value is 8 and gets the colour; 5 or less stays plain.
                if (value > base) number = k_colorOpen + number + k_colorClose;
                text = ReplaceAll(std::move(text), k_protectionNumReplaceWord, number);
            }
        }
    }
    return text;
}

// Assembles the card's parts under the node and adds the view last, so that it can take handles to
// them. Sibling order is drawing order: from back to front it ends as hit area, select, condition,
// face, back.
CardView& CardView::Build(Engine::SceneNode& node) {
    node.AddComponent<Engine::Ui::Canvas>();
    // 16 units larger than the card, so the frame shows as a border of 8 on each side. The select
    // image is 28 larger and shows 14, which leaves 6 visible outside the frame.
    auto& frameNode = PlaceUi("Condition", node, {0.0f, 0.0f}, {225.0f + 16.0f, 315.0f + 16.0f});
    auto& frame = frameNode.AddComponent<Engine::Ui::Image>();
    frame.SetColor(ConditionColor("Default"));
    // The frame, select and back images give up raycasts, so that the pointer reaches the hit area
    // through them.
    frame.SetRaycastTarget(false);
    auto& selectNode = PlaceUi("Select", node, {0.0f, 0.0f}, {225.0f + 28.0f, 315.0f + 28.0f});
    selectNode.GetTransform().SetAsFirstSibling();
    auto& select = selectNode.AddComponent<Engine::Ui::Image>();
    select.SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 0.85f));
    select.SetRaycastTarget(false);
    selectNode.SetActive(false);
    auto& faceNode = PlaceUi("Face", node, {0.0f, 0.0f},
                             {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    faceNode.GetTransform().SetLocalScale({k_faceScale, k_faceScale, 1.0f});
    auto& face = UI::FaceTemplates::BuildCardFace(faceNode);
    auto& backNode = PlaceUi("Back", node, {0.0f, 0.0f}, {225.0f, 315.0f});
    auto& back = backNode.AddComponent<Engine::Ui::Image>();
    back.SetColor(Engine::Color(0.16f, 0.20f, 0.32f, 1.0f));
    back.SetRaycastTarget(false);

    // The pointer's hit area: the whole card, behind its parts.
    auto& hitNode = PlaceUi("HitArea", node, {0.0f, 0.0f}, {225.0f, 315.0f});
    hitNode.GetTransform().SetAsFirstSibling();
    // Fully transparent, yet still a raycast target, which is what lets it catch the pointer.
    hitNode.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));

    auto& view = node.AddComponent<CardView>();
    view.m_subCanvas = node.GetComponent<Engine::Ui::Canvas>();
    view.m_conditionFrame = &frame;
    view.m_selectObject = &selectNode;
    view.m_face = &face;
    view.m_back = &back;
    // A new card starts face down; Open turns it.
    view.Close(true);
    return view;
}

// Binds the view to a card, also when it showed another one before. Only a pointer to the data is
// kept and Update reads it, so the data must outlive its use here.
Engine::Task<> CardView::SetupTask(BattleCardData& battleCardData) {
    // The old card's subscriptions end first, so that it cannot write into the face while the new
    // one is being set up.
    m_updateTextEvents->Dispose();
    // Holds back Update's condition and cost visibility checks until the face is ready.
    m_watchCondition = false;
    m_card = &battleCardData;
    m_guid = battleCardData.Guid();
    if (auto* face = m_face.Get()) {
        auto setup = face->SetupTask(battleCardData.CardData(), DestroyToken(), false);
        co_await setup;
    }
    SetInteractable(false);
    SetupUpdateTextEvent(battleCardData);
    m_watchCondition = true;
    // Stored before it is shown, so that Update sees no difference and does not start the same
    // change again.
    m_watchedCondition = battleCardData.CardCondition();
    ChangeCardConditionAnimation(m_watchedCondition);
}

// Subscribes the description to everything ApplyText takes its changing numbers from: attack
// power, the owner's protection bonus and the card's own bonus. The cost has no stream here and is
// polled in Update.
void CardView::SetupUpdateTextEvent(BattleCardData& card) {
    // A fresh container, since SetupTask has disposed of the former one.
    m_updateTextEvents = std::make_unique<Engine::CompositeDisposable>();
    m_watchedCost = card.Cost();
    if (auto* face = m_face.Get()) face->ChangeCostText(m_watchedCost);
    auto apply = [this, &card](const auto&) {
        if (auto* face = m_face.Get()) face->ChangeDescriptionText(CardText::ApplyText(card));
    };
    m_updateTextEvents->Add(card.AttackPower().PowerValueRP().Subscribe(apply));
    if (auto* owner = card.OwnerToken())
        m_updateTextEvents->Add(owner->StatusAffect().ProtectionAddRP().Subscribe(apply));
    if (const auto& package = card.StatusAffectAdditionalPackage()) {
        // Protection is the only value of the package that enters the text, so other types need no
        // rewrite.
        m_updateTextEvents->Add(package->OnAddEffectValue().Subscribe([apply](StatusAffects::BuffType type) {
            if (type == StatusAffects::BuffType::Protection) apply(type);
        }));
    }
    // A card whose cost is disabled (locked, or free by an effect that hides it) shows no cost.
    m_watchedCostDisabled = card.IsCostDisabled;
    if (auto* face = m_face.Get()) face->SetActiveCost(!m_watchedCostDisabled);
}

// Compares the card with the values last shown and touches the face only on a difference. The cost
// number is followed even while m_watchCondition is off; cost visibility and condition are not.
void CardView::Update() {
    if (!m_card) return;
    if (m_card->Cost() != m_watchedCost) {
        m_watchedCost = m_card->Cost();
        if (auto* face = m_face.Get()) face->ChangeCostText(m_watchedCost);
    }
    if (m_watchCondition && m_card->IsCostDisabled != m_watchedCostDisabled) {
        m_watchedCostDisabled = m_card->IsCostDisabled;
        if (auto* face = m_face.Get()) face->SetActiveCost(!m_watchedCostDisabled);
    }
    if (m_watchCondition && m_card->CardCondition() != m_watchedCondition) {
        m_watchedCondition = m_card->CardCondition();
        ChangeCardConditionAnimation(m_watchedCondition);
    }
}

void CardView::ChangeCardConditionAnimation(CardCondition condition) {
    // Cancels a wait still pending for an earlier condition. If the condition changes twice before
    // the frame can show it, only the second is painted.
    if (m_conditionCts) m_conditionCts->Cancel();
    m_conditionCts = std::make_unique<Engine::CancellationTokenSource>();
    ShowConditionLater(condition, m_conditionCts->Token()).Forget();
}

Engine::Task<> CardView::ShowConditionLater(CardCondition condition, Engine::CancellationToken ct) {
    auto* frame = m_conditionFrame.Get();
    if (!frame) co_return;
    // Either a newer condition or the view's destruction ends the waits.
    auto linked = Engine::CancellationTokenSource::CreateLinked({ct, DestroyToken()});
    // A card that is hidden or still in the pool keeps waiting here and gets its colour one frame
    // after it becomes active.
    auto active =
        Engine::WaitUntil([this] { return m_conditionFrame && m_conditionFrame.Get()->IsActiveAndEnabled(); },
                          Engine::FramePhase::Update, linked.Token());
    co_await active;
    auto frameWait = Engine::NextFrame(linked.Token());
    co_await frameWait;
    m_latestCondition = condition;
    m_conditionState = ConditionStateName(condition);
    if (auto* f = m_conditionFrame.Get()) f->SetColor(ConditionColor(m_conditionState));
}

Engine::Task<> CardView::Use() {
    // From here on a played card no longer reacts to changes of condition or cost visibility; the
    // next SetupTask turns the watch on again.
    m_watchCondition = false;
    // Grows to 1.1 times the present scale, not to a fixed size: a card at 0.8 ends at 0.88.
    auto& tween = Engine::Tween::Scale(GetTransform(), GetTransform().LocalScale().x * 1.1f, 0.25f);
    auto done = tween.ToTask(DestroyToken());
    co_await done;
}

void CardView::Show() { GetNode().SetActive(true); }
void CardView::Hide() { GetNode().SetActive(false); }

// Marks the card as focused or not, lifts it above its overlapping neighbours through its own
// canvas sorting, and arms or disarms it for a click.
void CardView::Focus(bool isFocus, bool fromPointer) {
    m_focused = isFocus;
    if (auto* canvas = m_subCanvas.Get()) {
        canvas->SetOverrideSorting(isFocus);
        canvas->SetSortingOrder(k_overrideSortingOrder);
    }
    if (auto* select = m_selectObject.Get()) select->SetActive(isFocus);
    // The selected card tells the current input layer where the cursor is: the player turn enters its
    // hand menu on it (before that its menus take no controller input). The focus actions ignore a
    // focus on the index they already hold, so the echo ends there.
    if (isFocus) {
        // The sibling index stands for the card's place in the hand, so the children's order must
        // match the hand's order.
        UIInputMessage::Card::Focus::Publish(GetTransform().GetSiblingIndex(), fromPointer);
        OnFocusedUnderPointer();
    } else {
        // Losing the focus disarms the card, so that an old arming cannot turn a later click into
        // a play.
        IsClickable = false;
    }
}

// Only asks for the focus. The card is not marked as focused here; that happens when Focus is
// called in turn.
void CardView::SelectFromPointer() {
    UIInputMessage::Card::Focus::Publish(GetTransform().GetSiblingIndex(), true);
}

void CardView::Submit() {
    // A submit while the card takes no input is dropped, not kept for later.
    if (m_interactable) UIInputMessage::Card::Submit::Publish();
}

void CardView::ScrollVertical(float value) {
    if (auto* face = m_face.Get()) face->ScrollVertical(value);
}

// Turns the card face up at once for each of the three accepted types. Any other type throws
// before something has changed, and null data leaves the condition frame as it is.
void CardView::Open(const BattleCardData* battleCardData, OpenCardAnimType openCardAnimType) {
    if (openCardAnimType != OpenCardAnimType::Immediate && openCardAnimType != OpenCardAnimType::Normal &&
        openCardAnimType != OpenCardAnimType::Spawned)
        throw Engine::ArgumentOutOfRangeError("openCardAnimType");
    Show();
    if (battleCardData) ChangeCardConditionAnimation(battleCardData->CardCondition());
    m_open = true;
    if (auto* back = m_back.Get()) back->GetNode().SetActive(false);
}

// Covers the face with the back but does not hide the card; an inactive card stays inactive.
void CardView::Close(bool isImmediate) {
    (void)isImmediate;
    m_open = false;
    if (auto* back = m_back.Get()) back->GetNode().SetActive(true);
}

// Shrinks the card to nothing before its effect form takes over. The node stays active at scale 0,
// and the next Rent sets a new scale.
Engine::Task<> CardView::ToEffect() {
    if (auto* monitor = UI::SelectedUIMonitor::Instance()) monitor->DeselectAll();
    auto& tween = Engine::Tween::Scale(GetTransform(), 0.0f, k_toEffectSeconds);
    auto done = tween.ToTask(DestroyToken());
    co_await done;
}

void CardView::ImmediatelyToEffect() {
    if (auto* monitor = UI::SelectedUIMonitor::Instance()) monitor->DeselectAll();
    // A scale tween still running would overwrite the zero scale set next.
    Engine::Tween::Kill(GetTransform());
    GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
}

void CardView::Shake() { Engine::Tween::Shake(GetTransform(), 0.3f, 12.0f); }

void CardView::OnDestroy() {
    m_updateTextEvents->Dispose();
    // Null until the first condition change has been requested.
    if (m_conditionCts) m_conditionCts->Cancel();
}

// All views are rented before one is returned. Returning each at once would make Rent hand out the
// same view again and leave a single one in the pool. Views already pooled count too: with 2
// there, a count of 5 builds 3.
void CardSpawner::Preload(int count) {
    std::vector<CardView*> rented;
    for (int i = 0; i < count; ++i)
        rented.push_back(&Rent(GetTransform().Position(), {1.0f, 1.0f}, Engine::Quaternion::Identity()));
    for (auto* view : rented) Return(*view);
}

// Takes the most recently returned view and builds one when the pool has none left. Position,
// scale and rotation are reset, but card data and open state are left from the last use, so the
// caller has to set those.
CardView& CardSpawner::Rent(Engine::Vector3 position, Engine::Vector2 scale,
                            const Engine::Quaternion& rotation) {
    CardView* view = nullptr;
    // Handles whose view was destroyed while pooled come out null and are dropped.
    while (!m_pool.empty() && !view) {
        view = m_pool.back().Get();
        m_pool.pop_back();
    }
    if (!view) view = &CardView::Build(PlaceUi("CardView", GetNode(), {0.0f, 0.0f}, {225.0f, 315.0f}));
    view->GetNode().SetActive(true);
    auto& t = view->GetTransform();
    t.SetPosition(position);
    t.SetLocalScale({scale.x, scale.y, 1.0f});
    t.SetRotation(rotation);
    return *view;
}

// Hides the view and moves it back under the spawner. A rented view must be returned only once: a
// second entry in the pool would let Rent give the same view to two callers.
void CardSpawner::Return(CardView& view) {
    view.GetNode().SetActive(false);
    view.GetTransform().SetParent(&GetTransform(), true);
    m_pool.emplace_back(&view);
}

}  // namespace Zelt::App::Battle::View
