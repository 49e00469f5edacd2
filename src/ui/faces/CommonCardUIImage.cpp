/*
 * Fills a card face from a card record and its master entry, and lets a focusable button and a
 * frame picker work with it. Setup stores both records, writes name, cost, frame and text at once,
 * rebuilds the keyword list, and only then awaits the picture. If an ability's strength depends on
 * its use count, setup leaves a watch behind, and Update rewrites the description when that count
 * moves. The button keeps no card state of its own and forwards to the face on its node.
 */
#include "ui/faces/CommonCardUIImage.h"

#include <array>
#include <cmath>

#include "engine/runtime/Guid.h"
#include "engine/scene/SceneNode.h"
#include "ui/faces/MasterLookup.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;
using Save::Parameter::CardData;
using Mst::Class::Card;
using Mst::Class::CardAbility;

namespace CardCostAnimationNames {
// The match is exact and case-sensitive: "Default" is found, "default" is not.
bool Contains(std::string_view name) {
    static constexpr std::array<std::string_view, 5> k_all = {k_default, k_insufficiency, k_debuff, k_upgrade,
                                                              k_sabotage};
    for (auto n : k_all)
        if (n == name) return true;
    return false;
}
}  // namespace CardCostAnimationNames

// ---- CardCategoryChanger ----

Ui::Image* CardCategoryChanger::CachedImage() const {
    // Looked up on first use and kept; while the handle is empty, each call searches the node
    // again.
    if (!m_image) m_image = GetNode().GetComponent<Ui::Image>();
    return m_image.Get();
}

void CardCategoryChanger::ChangeCategorySprite(int cardCategory, int rarity) {
    Ui::Image* image = CachedImage();
    if (!image) return;
    const int sabotage = static_cast<int>(Card::CardCategory::Sabotage);
    for (const auto& entry : m_categorySprites) {
        if (entry.category != cardCategory) continue;
        // Sabotage frames ignore rarity, so a sabotage entry listed with rarity 1 also serves a
        // sabotage card of rarity 3. For other categories both values must match, and the first
        // match in table order wins.
        if (cardCategory != sabotage && entry.rarity != rarity) continue;
        image->SetSprite(entry.sprite);
        image->SetColor(entry.color);
        // An earlier card without a matching entry may have left the frame disabled, so a match
        // has to enable it again.
        image->SetEnabled(true);
        return;
    }
    image->SetSprite("");
    image->SetEnabled(false);
}

// ---- CommonCardUIImage ----

void CommonCardUIImage::SetParts(const Parts& parts) {
    m_costAnimation = parts.costAnimation;
    m_nameText = parts.nameText;
    // SetName starts from this size each time, so a long name shrunk for one card does not leave
    // the next card's name small.
    m_nameFontSize = parts.nameText ? parts.nameText->FontSize() : 0.0f;
    m_descriptionText = parts.descriptionText;
    m_rawImage = parts.rawImage;
    m_costText = parts.costText;
    m_cardCategoryChanger = parts.cardCategoryChanger;
    m_animationRoot = parts.animationRoot;
}

// The record made here belongs to this face and gets a fresh GUID. Passing true at the end selects
// the plain card text, with no live attack value.
Task<> CommonCardUIImage::SetupTask(std::string cardID, int level, CancellationToken ct) {
    auto card = std::make_shared<Save::Parameter::CardData>(std::move(cardID), std::max(level, 1));
    card->SetGuid(Guid::NewGuid().ToString());
    co_await SetupTask(std::move(card), ct, true);
}

Task<> CommonCardUIImage::SetupTask(CardDataPtr cardData, CancellationToken ct, bool isCreteFromCardID) {
    if (!cardData) throw ArgumentError("CommonCardUIImage.SetupTask needs a card.");
    // A previous card's picture must not show while the next one loads.
    if (Ui::Image* image = m_rawImage.Get()) image->SetEnabled(false);
    // Both members must be set before SetupUI runs: it picks the frame from m_mstCard, and the
    // ability check reads m_cardData instead of its argument.
    m_cardData = cardData;
    m_mstCard = Faces::MasterLookup::Card(cardData->CardID());
    SetupUI(cardData, isCreteFromCardID);

    // The list is refilled in place because CommentableGlossaryIDs hands out its address; a holder
    // of that pointer sees the new card's keywords.
    m_glossaryIDs.Clear();
    // A sabotage card with a negative cost drops the exclude keyword; any other card that lists it
    // keeps it.
    const bool excludeSkipped = m_mstCard && m_mstCard->Category() == Card::CardCategory::Sabotage &&
                                cardData->GetCost() < 0;
    for (const auto& id : cardData->GetCommentaryGlossaryIDs()) {
        if (excludeSkipped && id == k_excludeCommentaryID) continue;
        m_glossaryIDs.Add(CommentaryEntry{id, Guid::Empty(), {}, {}});
    }

    if (!m_mstCard) co_return;  // an unknown card: name and cost are shown, nothing more
    const bool loaded = co_await Faces::FaceImages::LoadPictureTask(m_rawImage, m_mstCard->Image().Str(), ct);
    // The handle is read again because the image may have gone away during the await. A failed
    // load leaves the picture hidden.
    if (Ui::Image* image = m_rawImage.Get()) image->SetEnabled(loaded);
}

void CommonCardUIImage::SetupUI(const CardDataPtr& cardData, bool isCreteFromCardID) {
    if (!cardData) return;
    m_cost = cardData->GetCost();
    m_level = cardData->Level();
    m_maxLevel = cardData->MaxLevel();
    SetName(cardData->GetName());
    ChangeCostTextForAnimation(m_cost);
    if (m_mstCard) {
        if (CardCategoryChanger* changer = m_cardCategoryChanger.Get())
            changer->ChangeCategorySprite(static_cast<int>(m_mstCard->Category()), m_mstCard->Rarity());
    }
    // Drops the previous card's watch, or Update would go on writing over the new card's text.
    m_duringDungeon.reset();
    if (!isCreteFromCardID) {
        for (const auto& abilityID : cardData->GetAbilityIDs()) {
            // The first ability that qualifies has already written the description, so later
            // abilities and the plain text below are skipped.
            if (TrySetupDuringDungeonText(abilityID)) return;
        }
    }
    ChangeDescriptionText(cardData->GetText());
}

// Returns true only for a known attack-change ability that lasts for the dungeon; it then stores
// the watch and renders once. Otherwise it changes nothing.
bool CommonCardUIImage::TrySetupDuringDungeonText(const std::string& abilityID) {
    auto ability = Faces::MasterLookup::CardAbility(abilityID);
    if (!ability || ability->AbilityType() != CardAbility::CardAbilityType::AttackChange ||
        ability->Life() != CardAbility::CardAbilityLife::DuringDungeon) {
        return false;
    }
    DuringDungeon watch;
    watch.abilityType = static_cast<int>(ability->AbilityType());
    watch.condition = static_cast<int>(ability->Condition());
    watch.base = m_cardData->GetBaseLevelPower();
    watch.step = ability->EffectValueInt();
    // The template comes from the stored record; callers pass that same record.
    watch.textTemplate = m_cardData->GetBattleText();
    m_duringDungeon = std::move(watch);
    RenderDuringDungeonText();
    return true;
}

void CommonCardUIImage::RenderDuringDungeonText() {
    if (!m_duringDungeon || !m_cardData) return;
    DuringDungeon& w = *m_duringDungeon;
    const int uses = m_cardData->GetAbilityUsedCount(w.abilityType, w.condition);
    // Remembered so that Update can tell when the text is out of date.
    w.lastCount = uses;
    // The step counts once per use: with a power of 5, a step of 2 and 3 uses, the shown power is
    // built from 5 + 2 * 3 = 11 against the base.
    const std::string power = Save::Parameter::CardData::BuildPowerText(w.base, m_cardData->GetPower() + w.step * uses);
    std::string text = w.textTemplate;
    const std::string word = Save::Parameter::CardData::k_attackPowerTextReplaceWord;
    // Replaces every occurrence of the word, resuming after the inserted text so that the
    // replacement itself is never searched.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + power.size()))
        text.replace(at, word.size(), power);
    ChangeDescriptionText(std::move(text));
}

// Compares counts each frame and rebuilds the string only on a difference. The use count is the
// sole trigger; other changes to the record show at the next render.
void CommonCardUIImage::Update() {
    if (!m_duringDungeon || !m_cardData) return;
    const auto& w = *m_duringDungeon;
    if (m_cardData->GetAbilityUsedCount(w.abilityType, w.condition) != w.lastCount) RenderDuringDungeonText();
}

void CommonCardUIImage::OnDestroy() { m_duringDungeon.reset(); }

void CommonCardUIImage::ChangeCostText(int cost) {
    // The unplayable cost is a marker, not a number to display, so it becomes an empty text.
    if (Ui::Text* text = m_costText.Get())
        text->SetText(cost == Save::Parameter::CardData::k_unplayableCost ? std::string() : std::to_string(cost));
}

void CommonCardUIImage::PlayState(const char* state) {
    ClipPlayer* player = m_costAnimation.Get();
    // A state the player does not have is skipped, so a face need not provide all the cost states.
    if (ClipPlayerExtensions::HasState(player, state)) ClipPlayerExtensions::SafePlay(player, state);
}

void CommonCardUIImage::ChangeCostTextForAnimation(int cost) {
    PlayState(cost == Save::Parameter::CardData::k_unplayableCost ? CardCostAnimationNames::k_sabotage
                                                 : CardCostAnimationNames::k_default);
    ChangeCostText(cost);
}

// Compares the card's stored cost with the given one: stored 1 against 2 plays the upgrade state,
// while 2 against 2 or 1 plays the default. The cost text and m_cost stay as they are.
void CommonCardUIImage::PlayCostAnimation(int cost) {
    PlayState(m_cost < cost ? CardCostAnimationNames::k_upgrade : CardCostAnimationNames::k_default);
}

void CommonCardUIImage::ChangeDescriptionText(std::string description) {
    if (Ui::Text* text = m_descriptionText.Get()) text->SetText(std::move(description));
}

void CommonCardUIImage::SetActiveCost(bool isActive) {
    if (Ui::Text* text = m_costText.Get()) text->GetNode().SetActive(isActive);
}

bool CommonCardUIImage::IsCostShown() const {
    const Ui::Text* text = m_costText.Get();
    // Tells whether the cost text's node is switched on; an empty text for an unplayable card
    // still counts as shown.
    return text && text->GetNode().ActiveSelf();
}

void CommonCardUIImage::SetName(const std::string& name) {
    Ui::Text* text = m_nameText.Get();
    if (!text) return;
    // One line, shrunk to the box: a wrapped name would fall onto the picture below it.
    text->SetWrapping(false);
    text->SetFontSize(m_nameFontSize);
    text->SetText(name);
    const float room = text->GetRectTransform().Rect().width;
    // Without a positive box width there is nothing to fit against, so the name stays at full
    // size.
    if (room <= 0.0f) return;
    const float need = text->MeasurePreferred(name, 0.0f, 0.0f).x;
    if (need <= room) return;
    // First guess by proportion: size 30, a box of 200 and a needed width of 260 give 23.07,
    // floored to 23.
    float size = std::floor(m_nameFontSize * room / need);
    // Text width need not scale exactly with font size, so each guess is measured and lowered by
    // one until it fits. Only sizes above 8 are tried.
    while (size > 8.0f) {
        text->SetFontSize(size);
        if (text->MeasurePreferred(name, 0.0f, 0.0f).x <= room) break;
        size -= 1.0f;
    }
}

void CommonCardUIImage::CopyTo(CommonCardUIImage& otherImage) {
    if (otherImage.m_cardData) SetupTask(otherImage.m_cardData).Forget();
}

void CommonCardUIImage::SetColor(Color color) {
    if (Ui::Image* image = m_rawImage.Get()) image->SetColor(color);
}

std::string CommonCardUIImage::NameText() const { return m_nameText ? m_nameText->GetText() : std::string(); }
std::string CommonCardUIImage::DescriptionText() const {
    return m_descriptionText ? m_descriptionText->GetText() : std::string();
}
std::string CommonCardUIImage::CostText() const { return m_costText ? m_costText->GetText() : std::string(); }

// ---- CommonCardUISelectableButton ----

CommonCardUIImage* CommonCardUISelectableButton::CachedImage() const {
    if (!m_image) m_image = GetNode().GetComponent<CommonCardUIImage>();
    return m_image.Get();
}

Task<> CommonCardUISelectableButton::SetupTask(std::string cardID, int level, bool hoverEnabled,
                                               CancellationToken ct) {
    SetHoverEnabled(hoverEnabled);
    auto card = std::make_shared<Save::Parameter::CardData>(std::move(cardID), std::max(level, 1));
    card->SetGuid(Guid::NewGuid().ToString());
    co_await SetupTask(std::move(card), ct);
}

Task<> CommonCardUISelectableButton::SetupTask(CardDataPtr cardData, CancellationToken ct) {
    CommonCardUIImage* image = CachedImage();
    if (!image) throw InvalidOperationError("CommonCardUISelectableButton has no card face on its node.");
    // Passing false allows the live attack text, also for a record the other overload has just
    // built from an ID.
    co_await image->SetupTask(std::move(cardData), ct, false);
}

CardDataPtr CommonCardUISelectableButton::CardData() const {
    auto* image = CachedImage();
    return image ? image->CardData() : nullptr;
}
std::shared_ptr<const Card> CommonCardUISelectableButton::MstCard() const {
    auto* image = CachedImage();
    return image ? image->MstCard() : nullptr;
}
// These getters give 0 when the node carries no face, which a caller cannot tell from a real 0.
int CommonCardUISelectableButton::Cost() const { return CachedImage() ? CachedImage()->Cost() : 0; }
int CommonCardUISelectableButton::Level() const { return CachedImage() ? CachedImage()->Level() : 0; }
int CommonCardUISelectableButton::MaxLevel() const { return CachedImage() ? CachedImage()->MaxLevel() : 0; }

std::vector<std::shared_ptr<const CardAbility>> CommonCardUISelectableButton::MstCardAbilities() const {
    std::vector<std::shared_ptr<const CardAbility>> abilities;
    auto card = CardData();
    if (!card) return abilities;
    // The result keeps the order and length of the card's ability IDs. The lookup can yield null
    // for an ID, so check each entry before use.
    for (const auto& id : card->GetAbilityIDs()) abilities.push_back(Faces::MasterLookup::CardAbility(id));
    return abilities;
}

}  // namespace Zelt::App::UI
