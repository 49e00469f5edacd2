/*
 * Fills charm icons and special-card faces from save records and master records, then keeps parts
 * of them live. A charm icon follows its record's use event and trigger count; a card face writes
 * its texts, picks a background by name and loads its picture. The summonable face runs that
 * common setup first and, if the card is not active yet, checks it on each Update and switches
 * over when it becomes active. UI parts are held through handles and looked up again at use, since
 * they may be gone after a wait or when a callback fires.
 */
#include "ui/faces/CharmAndSpecialCardFaces.h"

#include "engine/locale/LocalizedString.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/Format.h"
#include "ui/faces/MasterLookup.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;
using Faces::FaceImages::LoadPictureTask;

// ---- CommonCharmUIImage ----

void CommonCharmUIImage::SetParts(Ui::Image* image, Ui::Text* countText, ClipPlayer* clipPlayer,
                                  std::string useAnimationName) {
    m_image = image;
    m_countText = countText;
    m_clipPlayer = clipPlayer;
    m_useAnimationName = std::move(useAnimationName);
}

Task<> CommonCharmUIImage::SetupTask(CharmDataPtr charmData, bool isEnabledRaycastTarget) {
    m_charmData = charmData;
    if (Ui::Image* image = m_image.Get()) image->SetRaycastTarget(isEnabledRaycastTarget);
    auto mst = charmData ? Faces::MasterLookup::Charm(charmData->CharmID()) : nullptr;
    if (!mst) {
        // A null charm, or one without a master record, still drops the old subscriptions, so a
        // reused icon stops following its former charm.
        m_disposable.reset();
        co_return;
    }
    m_mstCharm = mst;

    // Bound to this record: a reused icon must not keep counting for the charm it showed before.
    m_disposable = std::make_unique<CompositeDisposable>();
    m_disposable->Add(charmData->OnUseAbility().Subscribe([this](Save::Parameter::CharmData* const&) {
        ClipPlayer* player = m_clipPlayer.Get();
        // Uses that arrive while the icon is hidden or a clip is still playing are dropped, not
        // queued: three quick uses play one animation.
        if (!GetNode().ActiveInHierarchy() || (player && player->IsPlaying())) return;
        PlayUseAnime().Forget();
    }));
    Handle<Ui::Text> count = m_countText;
    m_disposable->Add(charmData->AbilityExecuteTriggerCountRP().Subscribe([count](const int& value) {
        Ui::Text* text = count.Get();
        if (!text) return;
        // Zero hides the counter instead of printing it: 3 shows "3", and a later 0 hides the node
        // and leaves the old text inside it.
        text->GetNode().SetActive(value != 0);
        if (value != 0) text->SetText(std::to_string(value));
    }));

    // Hidden during the load so that the former charm's picture is not seen on the new one. It
    // stays hidden if the load reports failure, and the handle is read again afterwards because
    // the image may have been destroyed meanwhile.
    if (Ui::Image* image = m_image.Get()) image->SetEnabled(false);
    const bool loaded = co_await LoadPictureTask(m_image, mst->Image().Str());
    if (Ui::Image* image = m_image.Get()) image->SetEnabled(loaded);
}

Task<> CommonCharmUIImage::PlayUseAnime() {
    ClipPlayer* player = m_clipPlayer.Get();
    // Without the named state the task ends with nothing played; the player is dereferenced only
    // after this check.
    if (!ClipPlayerExtensions::HasState(player, m_useAnimationName)) co_return;
    co_await ClipPlayerExtensions::PlayTask(*player, m_useAnimationName, DestroyToken());
}

// ---- SpecialCardBackgrounds ----

namespace {
// An unset optional means the table has not been built yet, which differs from a table that was
// built and came out empty.
std::optional<std::unordered_map<std::string, int>>& NameTable() {
    static std::optional<std::unordered_map<std::string, int>> table;
    return table;
}
}  // namespace

void SpecialCardBackgrounds::SetBackgrounds(std::vector<SceneNode*> backgrounds) {
    m_backgrounds.clear();
    for (SceneNode* node : backgrounds) m_backgrounds.emplace_back(node);
}

std::vector<SceneNode*> SpecialCardBackgrounds::Backgrounds() const {
    std::vector<SceneNode*> list;
    // Positions match the stored list, so a node that is gone appears as null instead of shifting
    // the ones after it.
    for (const auto& b : m_backgrounds) list.push_back(b.Get());
    return list;
}

const std::unordered_map<std::string, int>& SpecialCardBackgrounds::NameToBackgroundIndexDictionary() {
    static const std::unordered_map<std::string, int> empty;
    // Does not build the table: until some instance has run SetActiveBackground this is the empty
    // map.
    return NameTable() ? *NameTable() : empty;
}

void SpecialCardBackgrounds::ResetNameTableForTests() { NameTable().reset(); }

// Does not hide the background shown before; SetActiveBackground does that first. Null just clears
// the current one.
void SpecialCardBackgrounds::SetCurrent(SceneNode* background) {
    m_current = background;
    if (background) background->SetActive(true);
}

// Picks a background by node name. With nodes A, B and C, the id "B" finds index 1, while an
// unknown id shows C, the last one, and logs a warning. The index is applied to this instance's
// own list, so instances that share the table need their backgrounds in the same order.
void SpecialCardBackgrounds::SetActiveBackground(const std::string& id) {
    if (SceneNode* current = m_current.Get()) current->SetActive(false);
    if (!NameTable()) {
        std::unordered_map<std::string, int> table;
        // emplace keeps the first index when two nodes share a name. A missing node is skipped but
        // still uses up its index, so the others keep their list positions.
        for (std::size_t i = 0; i < m_backgrounds.size(); ++i)
            if (SceneNode* node = m_backgrounds[i].Get()) table.emplace(node->Name(), static_cast<int>(i));
        NameTable() = std::move(table);
    }
    auto it = NameTable()->find(id);
    // The size check covers an instance with fewer backgrounds than the one that built the table;
    // it takes the fallback below.
    if (it != NameTable()->end() && it->second < static_cast<int>(m_backgrounds.size())) {
        SetCurrent(m_backgrounds[static_cast<std::size_t>(it->second)].Get());
        return;
    }
    if (!m_backgrounds.empty()) SetCurrent(m_backgrounds.back().Get());
    Log::Warning("指定されたID: " + id + "と一致する要素が登録されていません");
}

// ---- CommonSpecialCardUIImage ----

void CommonSpecialCardUIImage::SetParts(const Parts& parts) {
    m_nameText = parts.nameText;
    m_summonText = parts.summonText;
    m_passiveText = parts.passiveText;
    m_rawImage = parts.rawImage;
    m_backgrounds = parts.backgrounds;
    m_animationRoot = parts.animationRoot;
}

Task<> CommonSpecialCardUIImage::SetupTask(SpecialCardDataPtr specialCardData, CancellationToken ct) {
    if (!specialCardData) throw ArgumentError("CommonSpecialCardUIImage.SetupTask needs a special card.");
    m_specialCardData = specialCardData;
    // May be null. The texts come from the save record and are still written; only the background
    // and the picture need the master record.
    m_mstSpecialCard = Faces::MasterLookup::SpecialCard(specialCardData->SpecialCardID());
    if (Ui::Text* t = m_nameText.Get()) t->SetText(specialCardData->GetName());
    if (Ui::Text* t = m_summonText.Get()) t->SetText(specialCardData->GetSummonText());
    if (Ui::Text* t = m_passiveText.Get()) t->SetText(specialCardData->GetPassiveText());
    if (m_mstSpecialCard) SetBackgroundTask(m_mstSpecialCard->Background().Str());
    SetGlossaryIDs(*specialCardData);
    if (Ui::Image* image = m_rawImage.Get()) image->SetEnabled(false);
    if (m_mstSpecialCard) {
        const bool loaded = co_await LoadPictureTask(m_rawImage, m_mstSpecialCard->Image().Str(), ct);
        if (Ui::Image* image = m_rawImage.Get()) image->SetEnabled(loaded);
    }
    // Reached whether or not the picture loaded, but not when an exception leaves the load.
    m_isSetupCompleted = true;
}

void CommonSpecialCardUIImage::SetGlossaryIDs(const Save::Parameter::SpecialCardData& specialCardData) {
    // Cleared first, so a reused face does not keep the former card's keywords.
    m_glossaryIDs.Clear();
    for (const auto& id : specialCardData.GetCommentaryGlossaryIDs())
        m_glossaryIDs.Add(CommentaryEntry{id, Guid::Empty(), {}, {}});
}

void CommonSpecialCardUIImage::ActivateIfSetupCompleted() {
    if (m_isSetupCompleted) GetNode().SetActive(true);
}

// Finishes within the call; there is nothing to await.
void CommonSpecialCardUIImage::SetBackgroundTask(const std::string& background) {
    if (SpecialCardBackgrounds* backgrounds = m_backgrounds.Get()) backgrounds->SetActiveBackground(background);
}

// ---- SpecialCardSummonUI ----

void SpecialCardSummonUI::Show(int turns) {
    if (Ui::Text* text = m_turnText.Get()) {
        const std::string format = ResolveLocalizedString(LocalizedStringReference{k_table, k_turnsLeftKey});
        text->SetText(Format(format, turns));
    }
}

void SpecialCardSummonUI::Setup(const SpecialCardDataPtr& specialCardData) {
    GetNode().SetActive(true);
    if (!specialCardData) return;
    // Writes the current value directly, then follows changes. A null card has already returned
    // above, with the node active and its text untouched.
    Show(specialCardData->TurnsLeft().Value());
    m_turns = specialCardData->TurnsLeft().Subscribe([this](const int& turns) { Show(turns); });
}

// ---- SpecialCardUIImage ----

Task<> SpecialCardUIImage::SetupTask(SpecialCardDataPtr specialCardData, CancellationToken ct) {
    // Must come first, because the base setup stores the record read below. The summon flags are
    // then reset, so a reused face starts afresh for its new card.
    co_await CommonSpecialCardUIImage::SetupTask(specialCardData, ct);
    m_isSummon = false;
    m_watching = false;
    const SpecialCardDataPtr& record = SpecialCardData();
    if (!record) co_return;
    // A card that is already active switches at once and needs no watching; otherwise Update waits
    // for the change.
    if (record->IsActive()) {
        SwitchSummonOn();
    } else {
        m_watching = true;
        m_wasActive = false;
    }
}

void SpecialCardUIImage::Update() {
    if (!m_watching) return;
    const SpecialCardDataPtr& record = SpecialCardData();
    if (!record) return;
    const bool active = record->IsActive();
    // Reacts to the change, not the state: readings of false, true, true, false, true switch on
    // the second and the fifth.
    if (active && !m_wasActive) SwitchSummonOn();
    m_wasActive = active;
}

void SpecialCardUIImage::SwitchSummonOn() {
    SpecialCardSummonUI* summon = m_summonUI.Get();
    if (!summon) {
        Log::Warning("召喚中UIの参照が無効です　対象となるオブジェクトの参照を設定してください");
        return;
    }
    summon->Setup(SpecialCardData());
    if (SceneNode* guide = m_buttonGuid.Get()) guide->SetActive(false);
    // Set last, so a face without a summon UI does not count as summoned and SetButtonGuide can
    // still show its guide. Once set, it keeps the guide hidden whatever isShow says.
    m_isSummon = true;
}

void SpecialCardUIImage::SetButtonGuide(bool isShow) {
    if (SceneNode* guide = m_buttonGuid.Get()) guide->SetActive(isShow && !m_isSummon);
}

// ---- CommonSpecialCardUISelectableButton ----

CommonSpecialCardUIImage* CommonSpecialCardUISelectableButton::CachedImage() const {
    // Looked up on first use, and again whenever the handle is empty.
    if (!m_image) m_image = GetNode().GetComponent<CommonSpecialCardUIImage>();
    return m_image.Get();
}

Task<> CommonSpecialCardUISelectableButton::SetupTask(std::string specialCardID, CancellationToken ct) {
    // Wraps the id in a new record, so the face shows a card for which the caller holds no save
    // record.
    co_await SetupTask(std::make_shared<Save::Parameter::SpecialCardData>(std::move(specialCardID)), ct);
}

Task<> CommonSpecialCardUISelectableButton::SetupTask(SpecialCardDataPtr specialCardData, CancellationToken ct) {
    CommonSpecialCardUIImage* image = CachedImage();
    // Setup without a face is an error, whereas the getters below answer with null or an empty
    // list.
    if (!image) throw InvalidOperationError("CommonSpecialCardUISelectableButton has no special-card face.");
    co_await image->SetupTask(std::move(specialCardData), ct);
}

SpecialCardDataPtr CommonSpecialCardUISelectableButton::SpecialCardData() const {
    return CachedImage() ? CachedImage()->SpecialCardData() : nullptr;
}
std::shared_ptr<const Mst::Class::SpecialCard> CommonSpecialCardUISelectableButton::MstSpecialCard() const {
    return CachedImage() ? CachedImage()->MstSpecialCard() : nullptr;
}
std::vector<std::shared_ptr<const Mst::Class::CardAbility>> CommonSpecialCardUISelectableButton::MstCardAbilities() const {
    std::vector<std::shared_ptr<const Mst::Class::CardAbility>> abilities;
    // The result follows the order of the record's ability ids, and is empty without a face or a
    // card.
    if (auto record = SpecialCardData())
        for (const auto& id : record->GetAbilityIDs()) abilities.push_back(Faces::MasterLookup::CardAbility(id));
    return abilities;
}

}  // namespace Zelt::App::UI
