/*
 * Builds the closet scene's node tree and runs its views: the recycled list of costume or
 * character rows, the turning preview, the card and charm panels, titles, tabs and key guide.
 * BuildClosetViews creates the nodes and hands out pointers to the components on them. Setting up
 * the list stores its entries and gives the recycling scroll view a callback that fills a row from
 * its entry. Selected and equipped are separate states of the list, moved by SelectChanged and
 * ChangeCostume. Loads are coroutines, so nodes are held through handles and looked up again after
 * a wait.
 */
#include "home/closet/ClosetViews.h"

#include <algorithm>

#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/WhenAll.h"
#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"
#include "save/store/UserData.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/scroll/ScrollAreaExtensions.h"
#include "ui/scroll/SelectableScrollItemUpdater.h"

namespace Zelt::App::Costume {

using InputManagement::KeyGuide;
using Key = InputManagement::HintKey;

using Engine::SceneNode;
using Engine::Task;
using Mst::MstMemoryManager;
using Mst::MstString;
using UI::TemplateLayout::MakeText;
using UI::TemplateLayout::Place;

namespace {

// Joined directly to the icon's key, so the trailing slash has to stay.
constexpr const char* k_costumeIconFolder = "Costume/Icon/";
// Used both as the row image's colour and as the base colour given to FocusHighlight; the two have
// to agree, or an unfocused row would change its look.
constexpr Engine::Color k_rowColor{0.16f, 0.2f, 0.32f, 1.0f};
constexpr Engine::Color k_panelColor{0.08f, 0.09f, 0.14f, 0.92f};

// Returns the live save data by reference, because the rows erase ids from its unconfirmed lists.
// The player's data must exist before a row is filled.
Save::Parameter::PlayerParameter& ViewedPlayer() { return *Save::UserData::Instance().Player().Data(); }

bool ListHas(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

SceneNode& AddPanel(SceneNode& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size, Engine::Color color,
                    bool raycast = false) {
    return UI::TemplateLayout::MakePanel(name, parent, position, size, color, raycast);
}

Engine::Ui::Text& AddLabel(SceneNode& parent, const std::string& name, const std::string& text, Engine::Vector2 position,
                           Engine::Vector2 size, float fontSize, Engine::Ui::TextAnchor anchor = Engine::Ui::TextAnchor::MiddleCenter) {
    return UI::TemplateLayout::MakeLabel(name, parent, text, position, size, fontSize, anchor);
}

// A mark: a small coloured tag with a word, hidden until shown.
SceneNode& AddMark(SceneNode& parent, const std::string& name, const std::string& word, Engine::Vector2 position, Engine::Vector2 size,
                   Engine::Color color) {
    auto& mark = AddPanel(parent, name, position, size, color);
    AddLabel(mark, "Text", word, {0, 0}, size, 22);
    mark.SetActive(false);
    return mark;
}

std::string UIText(const char* key) { return TextTable::GetUIText(key); }

}  // namespace

// ---- rows ---------------------------------------------------------------------------------------

void ClosetUIBase::SetParts(const Parts& parts) {
    m_selectMark = parts.selectMark;
    m_equipmentMark = parts.equipmentMark;
    m_newMark = parts.newMark;
    m_nameText = parts.nameText;
    m_descriptionText = parts.descriptionText;
    m_iconImage = parts.iconImage;
    m_badge = parts.badge;
}

// Points the handles of a cloned row at the clone's own children; the list makes its rows by
// cloning a template whose handles lead to the template's marks and texts. The base class remaps
// its own first. A handle added to the row class needs a line here too, or the clones would go on
// changing the template's part.
void ClosetUIBase::RemapHandles(const Engine::HandleRemapper& remapper) {
    SelectableButton::RemapHandles(remapper);
    remapper.Remap(m_selectMark);
    remapper.Remap(m_equipmentMark);
    remapper.Remap(m_newMark);
    remapper.Remap(m_nameText);
    remapper.Remap(m_descriptionText);
    remapper.Remap(m_iconImage);
    remapper.Remap(m_badge);
}

// Marks an entry as seen: hides the mark, drops the id from the saved list and saves the player.
// The early return keeps a pass over rows without the mark from writing a save each time. The list
// is a reference into the player's data, so the erase has to come before Save to be stored; remove
// with erase also takes out a repeated id.
void ClosetUIBase::HideNewMarkIn(std::vector<std::string>& unconfirmed, const std::string& id) {
    if (!NewMark()) return;
    SetActive(m_newMark, false);
    unconfirmed.erase(std::remove(unconfirmed.begin(), unconfirmed.end(), id), unconfirmed.end());
    Save::UserData::Instance().Player().Save();
}

// Takes the address by value, since a coroutine may outlive its caller's string. The icon's node
// is hidden during the load, so a reused row does not show its former picture meanwhile. The
// handle is asked again after the wait, because the row can be destroyed before the load ends.
Task<> ClosetUIBase::LoadIconTask(std::string address) {
    Engine::Handle<Engine::Ui::Image> icon = m_iconImage;
    if (!icon) co_return;
    icon.Get()->GetNode().SetActive(false);
    co_await UI::ImageExtensions::LoadSpriteTask(*icon.Get(), std::move(address), DestroyToken());
    if (auto* image = icon.Get()) image->GetNode().SetActive(true);
}

Task<> CostumeUI::SetupTask(CostumeSetupData data) {
    MstCostume = MstMemoryManager::Costume()->FindByID(MstString::Borrow(data.CostumeId));
    if (!MstCostume) co_return;
    if (auto* name = m_nameText.Get()) name->SetText(MstCostume->Name().Str());
    if (auto* text = m_descriptionText.Get()) text->SetText(MstCostume->Text().Str());
    // Set both ways, not just switched on: a recycled row may still carry the mark of the entry it
    // showed before.
    SetActive(m_newMark, ListHas(ViewedPlayer().UnconfirmedCostumeIDList(), data.CostumeId));
    // A locked costume with another unlock type does not turn the badge on; the badge's word tells
    // of a request.
    if (!data.IsUnlocked && MstCostume->UnlockType() == Mst::Class::Costume::CostumeUnlockType::Request) SetActive(m_badge, true);
    // The master data may already hold the folder in the icon's key.
    std::string icon = MstCostume->Icon().Str();
    // rfind with position 0 tests the start of the string only. A key "hero" becomes
    // "Costume/Icon/hero.png", while "Costume/Icon/hero.png" already starts with the folder and is
    // passed on unchanged, without a second ".png".
    if (icon.rfind(k_costumeIconFolder, 0) != 0) icon = k_costumeIconFolder + icon + ".png";
    co_await LoadIconTask(std::move(icon));
}

void CostumeUI::HideNewMark() { HideNewMarkIn(ViewedPlayer().UnconfirmedCostumeIDList(), GetMasterID()); }

// Works as the costume row does, with three differences: the description is emptied, the badge
// follows the locked state whatever its cause, and the icon's key is used as it stands, with no
// folder added.
Task<> CharacterUI::SetupTask(CharacterSetupData data) {
    MstChara = MstMemoryManager::Character()->FindByID(MstString::Borrow(data.CharacterId));
    if (!MstChara) co_return;
    if (auto* name = m_nameText.Get()) name->SetText(MstChara->Name().Str());
    if (auto* text = m_descriptionText.Get()) text->SetText("");
    SetActive(m_newMark, ListHas(ViewedPlayer().UnconfirmedPlayableCharacterIDList(), data.CharacterId));
    SetActive(m_badge, !data.IsUnlocked);
    co_await LoadIconTask(MstChara->Icon().Str());
}

void CharacterUI::HideNewMark() { HideNewMarkIn(ViewedPlayer().UnconfirmedPlayableCharacterIDList(), GetMasterID()); }

// ---- the list -----------------------------------------------------------------------------------

void ClosetListView::Build(UI::SelectableUIGroup* group, UI::ReuseScrollView_SelectableUI* scrollView, Engine::Ui::ScrollRect* scrollArea,
                           SceneNode* costumeTemplate, int costumeUISize, SceneNode* characterTemplate, int characterUISize) {
    m_selectableUIGroup = group;
    m_scrollView = scrollView;
    m_scrollArea = scrollArea;
    m_costumeTemplate = costumeTemplate;
    m_costumeUISize = costumeUISize;
    m_characterTemplate = characterTemplate;
    m_characterUISize = characterUISize;
}

// Lists the row widgets that still exist, leaving out handles whose row has been destroyed. These
// are the recycled row objects, not the entries: a long list has more entries than rows.
std::vector<ClosetUIBase*> ClosetListView::CostumeUIList() const {
    std::vector<ClosetUIBase*> list;
    for (const auto& ui : m_costumeUIList)
        if (auto* row = ui.Get()) list.push_back(row);
    return list;
}

// Narrows the rows to those switched on, which leaves out the hidden spare row and rows without an
// entry. The order of the scroll view's items is kept, so the front element is the first row
// shown.
std::vector<ClosetUIBase*> ClosetListView::ActiveWidgets() const {
    std::vector<ClosetUIBase*> active;
    for (auto* row : CostumeUIList())
        if (row->GetNode().ActiveSelf()) active.push_back(row);
    return active;
}

// Creates the row objects and sets the list's first state: the first active row is selected and
// the equipped one marked. The fill callbacks must be set already, because the marks are found by
// the ids that filling gives the rows. With no scroll view or no template it leaves the list
// empty.
void ClosetListView::SetupRows(SceneNode* rowTemplate, int rowSize, int count) {
    auto* scroll = m_scrollView.Get();
    if (!scroll || !rowTemplate) return;
    scroll->SetItemSize(rowSize);
    scroll->Setup(count, *rowTemplate, 0);
    std::vector<UI::SelectableUIBase*> widgets;
    for (SceneNode* row : scroll->ItemObjectList()) {
        if (auto* ui = row->GetComponent<ClosetUIBase>()) {
            widgets.push_back(ui);
            m_costumeUIList.emplace_back(ui);
        }
    }
    if (auto* group = m_selectableUIGroup.Get()) {
        // The group gets all row widgets, the inactive ones too, since the scroll view can bring
        // them into use later.
        group->Initialize(widgets);
        // The first row follows the spare one; an empty list selects nothing.
        if (widgets.size() > 1 && widgets[1]->GetNode().ActiveSelf()) widgets[1]->Selected(false);
    }
    const auto active = ActiveWidgets();
    for (auto* row : active) {
        // Searches the live rows only. An equipped entry further down has no row yet and gets its
        // mark from FillRow when it scrolls into view.
        if (row->GetMasterID() == m_equipmentID) {
            row->SetEquipmentMark(true);
            break;
        }
    }
    if (!active.empty()) {
        m_selectCostume = active.front();
        active.front()->SetSelectMark(true);
    }
    if (auto* area = m_scrollArea.Get()) area->SetVerticalNormalizedPosition(1.0f);
}

// Replaces the whole list with costumes. The entries move into a member because the callback reads
// them again each time a row is recycled, long after this call; the count is taken from that
// member, as the parameter is empty by then. Nothing is awaited here: the task ends once the rows
// stand, while their icons may still be loading.
Task<> ClosetListView::SetupCostumeTask(std::string equipmentCostumeId, std::vector<CostumeSetupData> rows) {
    Clear();
    m_costumeDataList = std::move(rows);
    StartList(std::move(equipmentCostumeId), [this](int index, SceneNode& row) { UpdateCostumeUIItem(index, row); },
              m_costumeTemplate.Get(), m_costumeUISize, static_cast<int>(m_costumeDataList.size()));
    co_return;
}

Task<> ClosetListView::SetupCharacterTask(std::string equipmentCharacterId, std::vector<CharacterSetupData> rows) {
    Clear();
    m_characterDataList = std::move(rows);
    StartList(std::move(equipmentCharacterId), [this](int index, SceneNode& row) { UpdateCharacterUIItem(index, row); },
              m_characterTemplate.Get(), m_characterUISize, static_cast<int>(m_characterDataList.size()));
    co_return;
}

// Order matters: the equipped id comes first, since FillRow compares against it, then the
// callbacks, then the rows. The same callback serves both a row's first fill and its reuse, hence
// one copy and one move.
void ClosetListView::StartList(std::string equipmentID, Zelt::UI::ReuseScrollView::ItemCallback fill, SceneNode* rowTemplate, int rowSize,
                               int count) {
    m_equipmentID = std::move(equipmentID);
    if (auto* scroll = m_scrollView.Get()) {
        scroll->OnStartItem = fill;
        scroll->OnUpdateItem = std::move(fill);
    }
    SetupRows(rowTemplate, rowSize, count);
}

namespace {

// Fills the row's widget of kind TRow with entry index; other objects are skipped. The record is set
// before the fill's first wait, so the equipped mark is right at once.
template <class TRow, class TData>
void FillRow(const std::vector<TData>& rows, int index, SceneNode& row, const std::string& equipmentID) {
    // A row of the other kind yields null here and is left alone, as is an index outside the
    // entries, so an empty list never reads its data. The fill is not awaited: the scroll view's
    // callback cannot wait for an icon.
    auto* ui = row.GetComponent<TRow>();
    if (!ui || index < 0 || index >= static_cast<int>(rows.size())) return;
    ui->SetupTask(rows[static_cast<std::size_t>(index)]).Forget();
    ui->SetEquipmentMark(ui->GetMasterID() == equipmentID);
}

}  // namespace

void ClosetListView::UpdateCostumeUIItem(int index, SceneNode& row) { FillRow<CostumeUI>(m_costumeDataList, index, row, m_equipmentID); }

void ClosetListView::UpdateCharacterUIItem(int index, SceneNode& row) {
    FillRow<CharacterUI>(m_characterDataList, index, row, m_equipmentID);
}

// Moves the selection to the row and counts it as seen. The old mark goes off before the new one
// goes on, so choosing the same row again still ends with its mark lit. The equipped id is not
// touched.
void ClosetListView::SelectChanged(ClosetUIBase& row) {
    row.HideNewMark();
    if (auto* current = m_selectCostume.Get()) current->SetSelectMark(false);
    row.SetSelectMark(true);
    m_selectCostume = &row;
}

// Makes the selected row the equipped one. The old id must be used to find the old mark before it
// is overwritten: with "A" equipped and "B" selected, A's mark goes off, B's goes on and the id
// becomes "B". If both are the same row, its mark is cleared and set again. An old row that is
// scrolled out needs no clearing, since FillRow compares with the new id when the entry returns.
void ClosetListView::ChangeCostume() {
    for (auto* row : ActiveWidgets()) {
        if (row->GetMasterID() == m_equipmentID) {
            row->SetEquipmentMark(false);
            break;
        }
    }
    if (auto* selected = m_selectCostume.Get()) {
        selected->SetEquipmentMark(true);
        m_equipmentID = selected->GetMasterID();
    }
}

// Merges the selection events of the rows that exist at the time of the call. It has to be called
// after the list is set up, and again after a new set-up, because Clear destroys the rows these
// streams come from.
Engine::Observable<ClosetUIBase*> ClosetListView::OnSelectedAbilityUI() const {
    std::vector<Engine::Observable<ClosetUIBase*>> streams;
    for (auto* row : CostumeUIList())
        streams.push_back(row->OnSelected().Select([](UI::SelectableUIBase* const& ui) { return dynamic_cast<ClosetUIBase*>(ui); }));
    return Engine::Observable<ClosetUIBase*>::Merge(std::move(streams));
}

// Needs Build to have supplied the group, which is used without a check; Scroll and
// UpdateSelectScrollItem below rely on Build in the same way.
Engine::Observable<UI::SelectableUIBase*> ClosetListView::OnAnySubmitAsObservable() const {
    return m_selectableUIGroup.Get()->OnAnySubmitAsObservable();
}

Engine::Subscription ClosetListView::Scroll(const Engine::Observable<float>& values) {
    return UI::ScrollAreaExtensions::VerticalScroll(*m_scrollArea.Get(), values);
}

Engine::Subscription ClosetListView::UpdateSelectScrollItem() {
    return UI::SelectableScrollItemUpdater::UpdateSelectScrollItem(*m_selectableUIGroup.Get(), *m_scrollArea.Get());
}

// Empties the rows, the selection and the group, but keeps the entries and the equipped id; the
// set-up that follows overwrites those it uses.
void ClosetListView::Clear() {
    // The recycling list owns the row objects: it destroys them, the spare one included.
    if (auto* scroll = m_scrollView.Get()) scroll->Clear();
    m_costumeUIList.clear();
    m_selectCostume = nullptr;
    if (auto* group = m_selectableUIGroup.Get()) group->Clear();
}

// ---- the card and charm panel -------------------------------------------------------------------

void CostumeInfoView::SetParts(const Parts& parts) {
    m_cardRoot = parts.cardRoot;
    m_cardImage = parts.cardImage;
    m_cardName = parts.cardName;
    m_cardText = parts.cardText;
    m_charmRoot = parts.charmRoot;
    m_charmImage = parts.charmImage;
    m_charmName = parts.charmName;
    m_charmText = parts.charmText;
}

// Fills both panels side by side and ends when both are done, so a slow card picture does not hold
// up the charm.
Task<> CostumeInfoView::SetupTask(std::string cardID, std::string charmID) {
    co_await Engine::WhenAll(CardTask(std::move(cardID)), CharmTask(std::move(charmID)));
}

// Shows the card of the id, or hides the panel when the id is empty. The root is shown last, so a
// panel that was hidden appears with its picture and texts complete.
Task<> CostumeInfoView::CardTask(std::string cardID) {
    Engine::Handle<SceneNode> root = m_cardRoot;
    if (!root) co_return;
    if (cardID.empty()) {
        root.Get()->SetActive(false);
        co_return;
    }
    // A stand-by for the texts when there is no face or the face holds no data. Otherwise the
    // face's own data replaces it, so that name, text and picture come from the same object.
    auto card = std::make_shared<Save::Parameter::CardData>(cardID, 1);
    if (auto* image = m_cardImage.Get()) {
        co_await image->SetupTask(cardID, 1, DestroyToken());
        if (auto* shown = m_cardImage.Get(); shown && shown->CardData()) card = shown->CardData();
    }
    if (auto* name = m_cardName.Get()) name->SetText(card->GetName());
    if (auto* text = m_cardText.Get()) text->SetText(card->GetText());
    if (auto* node = root.Get()) node->SetActive(true);
}

Task<> CostumeInfoView::CharmTask(std::string charmID) {
    Engine::Handle<SceneNode> root = m_charmRoot;
    if (!root) co_return;
    if (charmID.empty()) {
        root.Get()->SetActive(false);
        co_return;
    }
    // No sub-abilities are drawn: a preview takes nothing from the run's streams, and the panel tells
    // the main ability only.
    auto charm = std::make_shared<Save::Parameter::CharmData>(charmID, false);
    if (auto* image = m_charmImage.Get()) co_await image->SetupTask(charm, true);
    auto record = MstMemoryManager::Charm()->FindByID(MstString::Borrow(charmID));
    // A charm without a master record shows its id as the name rather than a blank or the previous
    // charm's name.
    if (auto* name = m_charmName.Get()) name->SetText(record ? record->Name().Str() : charmID);
    if (auto* text = m_charmText.Get()) text->SetText(charm->GetCharmAbilityText());
    if (auto* node = root.Get()) node->SetActive(true);
}

// ---- the preview --------------------------------------------------------------------------------

Task<> ClosetCharacterView::SetupTask(ClosetModel::CostumePtr costume) {
    if (!costume) {
        // Nothing to dress the character in: an empty stand rather than someone else's model.
        if (auto* previous = m_characterInstance.Get()) Engine::Destroy(*previous);
        m_characterInstance = nullptr;
        // Forgetting the address matters: with model "A" shown, then no costume, then "A" again,
        // the third call compares with an empty address and loads the model instead of returning
        // early.
        m_charaAddress.clear();
        if (auto* caption = m_entranceCaption.Get()) caption->SetText("");
        co_return;
    }
    co_await SetupTask(costume->Prefab().Str(), costume->Animator().Str(), costume->InAnime().Str());
}

// Swaps the preview to another model. If the address is the one already shown, it returns at once:
// the plate stays, the player's turn of it is kept and no entrance state is added.
Task<> ClosetCharacterView::SetupTask(std::string modelAddress, std::string animatorAddress, std::string inAnime) {
    if (modelAddress == m_charaAddress) co_return;
    SceneNode* rig = m_charaCamera.Get();
    if (!rig) co_return;
    // The plate is made hidden and stays so until its load has finished.
    (void)animatorAddress;  // the flat stand-in model has no animator to bind
    // The new plate is made beside the old one, which stays visible until the load is over, so the
    // stand is not empty in between.
    auto& plate = AddPanel(GetNode(), "Character", {0, 0}, {360, 520}, Engine::Color{0.35f, 0.28f, 0.45f, 1.0f});
    // The costume's picture stands in for its model; a player never reads the model's key.
    auto& model = AddPanel(plate, "Model", {0, 0}, {340, 340}, Engine::Color{1, 1, 1, 1});
    plate.SetActive(false);
    Engine::Handle<SceneNode> instance(&plate);
    // The view itself may be destroyed during the wait, so its own handle is tested before a
    // member is touched again. The plate is a child of the view's node and gets the same test.
    Engine::Handle<ClosetCharacterView> self(this);
    if (m_modelLoad) co_await m_modelLoad(modelAddress);
    else co_await Engine::NextFrame(DestroyToken());
    if (!self || !instance) co_return;
    // The picture comes in its own time: the model counts as shown once its load has finished.
    if (auto* image = model.GetComponent<Engine::Ui::Image>())
        UI::ImageExtensions::LoadSpriteTask(*image, modelAddress, image->DestroyToken()).Forget();
    // The swap happens in one go after the last wait: old plate destroyed, address and handle
    // replaced, new plate shown. The angle returns to 0 so that a new model starts facing front,
    // and ApplyRig passes that on to the rig and the plate.
    if (auto* previous = m_characterInstance.Get()) Engine::Destroy(*previous);
    m_charaAddress = modelAddress;
    m_characterInstance = instance;
    instance.Get()->SetActive(true);
    m_rigAngle = 0.0f;
    ApplyRig();
    m_playedStates.push_back(inAnime);
}

// Turns by the horizontal part of the input and ignores the vertical one. Scaling by the frame
// time makes the speed independent of the frame rate: an input of 1 held for one second adds
// m_rotateSpeed, whether in 30 steps or in 60.
void ClosetCharacterView::Operation(Engine::Vector2 value) {
    m_rigAngle += value.x * Engine::Time::DeltaTime() * m_rotateSpeed;
    ApplyRig();
}

// Writes the angle to both nodes; at 30 the rig gets 30 and the model -30. Both are set from the
// stored angle and not turned step by step, so they cannot drift apart and a new plate can be
// brought in line by one call.
void ClosetCharacterView::ApplyRig() {
    if (auto* rig = m_charaCamera.Get()) rig->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0.0f, m_rigAngle, 0.0f));
    // The rig circles the model: seen through it, the model turns the other way.
    if (auto* model = m_characterInstance.Get()) model->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0.0f, -m_rigAngle, 0.0f));
}

// ---- the small views ----------------------------------------------------------------------------

Engine::Observable<UI::SelectableUIBase*> CharacterTabView::OnClickRightButtonAsObservable() const {
    return m_rightButton.Get()->OnPointerDown();
}

Engine::Observable<UI::SelectableUIBase*> CharacterTabView::OnClickLeftButtonAsObservable() const {
    return m_leftButton.Get()->OnPointerDown();
}

void ClosetTitleTextView::SetupText(ClosetMode mode) {
    const bool costume = mode == ClosetMode::Costume;
    if (auto* title = m_sceneTitleText.Get())
        title->SetText(UIText(costume ? "UI_HOME_BUTTON_COSTUMECHANGE" : "UI_COSTUMECHANGE_CHARA_CHANGE_TITLE"));
    if (auto* title = m_dialogTitleText.Get())
        title->SetText(UIText(costume ? "UI_COSTUMECHANGE_LISTTITLE" : "UI_COSTUMECHANGE_CHARA_LIST_TITLE"));
}

// Records two states per call, the costume tab's first and the character tab's second, then
// colours the tabs at index 0 and 2 to match. The middle tab at index 1 keeps its colour. An
// inactive strip records nothing.
void ClosetTabView::SelectTab(ClosetMode mode) {
    if (!m_isActive) return;
    const bool costume = mode == ClosetMode::Costume;
    m_played.push_back(costume ? k_selected : k_default);
    m_played.push_back(costume ? k_default : k_selected);
    const Engine::Color lit{1.0f, 0.9f, 0.55f, 1.0f};
    if (m_tabs.size() > 0)
        if (auto* tab = m_tabs[0].Get()) tab->SetColor(costume ? lit : Engine::Color::White());
    if (m_tabs.size() > 2)
        if (auto* tab = m_tabs[2].Get()) tab->SetColor(costume ? Engine::Color::White() : lit);
}

// Emits the index of the pressed tab. The index is captured from the position in the list, so a
// missing button leaves a gap and does not shift the others: without button 1, the events are
// still 0 and 2.
Engine::Observable<int> ClosetTabView::OnClickTabButtonAsObservable() const {
    std::vector<Engine::Observable<int>> streams;
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i)
        if (auto* button = m_tabButtons[i].Get())
            streams.push_back(button->OnPointerDown().Select([i](UI::SelectableUIBase* const&) { return static_cast<int>(i); }));
    return Engine::Observable<int>::Merge(std::move(streams));
}

// ---- the builder --------------------------------------------------------------------------------

namespace {

// A row template under parent: the widget, its marks and texts; hidden, the list clones it.
template <class TRow>
SceneNode& MakeRowTemplate(SceneNode& parent, const std::string& name, Engine::Vector2 size, bool withDescription, const char* equippedKey,
                           const char* badgeKey) {
    // Anchors and pivot sit at the top left, so a row's position is counted from the list's upper
    // left corner; the parts inside are placed from the row's centre.
    auto& row = SceneNode::CreateUi(name, &parent);
    auto& rect = *row.GetRectTransform();
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta(size);
    row.AddComponent<Engine::Ui::Image>().SetColor(k_rowColor);
    row.AddComponent<UI::FocusHighlight>(k_rowColor, UI::k_focusFrameColor);
    row.AddComponent<Engine::Ui::Button>();
    const float w = size.x;
    const float h = size.y;
    auto& select = AddPanel(row, "SelectMark", {-w / 2 + 6, 0}, {8, h - 8}, Engine::Color{1.0f, 0.9f, 0.55f, 1.0f});
    select.SetActive(false);
    auto& icon = Place(SceneNode::CreateUi("Icon", &row), {-w / 2 + 60, 0}, {h - 16, h - 16});
    auto& iconImage = icon.AddComponent<Engine::Ui::Image>();
    iconImage.SetRaycastTarget(false);
    // Texts between the icon and a column of marks on the right edge.
    const float textLeft = -w / 2 + 140;
    // For a row 660 wide the text starts at -190 and is 370 wide, so its centre is -5 and it ends
    // at 180. The marks are centred at 258 and 124 wide, from 196 to 320, which leaves 16 between
    // text and marks.
    const float textWidth = w - 140 - 150;
    const float textX = textLeft + textWidth / 2;
    auto& nameText = AddLabel(row, "Name", "", {textX, withDescription ? 22.0f : 0.0f}, {textWidth, 44}, 30, Engine::Ui::TextAnchor::MiddleLeft);
    Engine::Ui::Text* description = nullptr;
    if (withDescription) description = &AddLabel(row, "Description", "", {textX, -24}, {textWidth, 48}, 20, Engine::Ui::TextAnchor::MiddleLeft);
    const float markX = w / 2 - 72;
    // The three marks share the right column so that they can show together. In a row 110 high
    // their centres are 33, 0 and -33; at a height of 30 each, 3 remains between them. A lower row
    // would make them overlap.
    auto& equipped = AddMark(row, "EquipmentMark", UIText(equippedKey), {markX, h / 2 - 22}, {124, 30},
                             Engine::Color{0.2f, 0.55f, 0.35f, 1.0f});
    auto& fresh = AddMark(row, "NewMark", UIText("UI_COSTUMECHANGE_NEW"), {markX, 0}, {124, 30}, Engine::Color{0.85f, 0.25f, 0.22f, 1.0f});
    auto& badge = AddMark(row, "Badge", UIText(badgeKey), {markX, -h / 2 + 22}, {124, 30}, Engine::Color{0.45f, 0.4f, 0.2f, 1.0f});
    auto& ui = row.AddComponent<TRow>();
    // The values go by position and must follow the order of the fields in Parts. The description
    // is null for a row without one, which the row's set-up allows for.
    ui.SetParts({&select, &equipped, &fresh, &nameText, description, &iconImage, &badge});
    row.SetActive(false);
    return row;
}

}  // namespace

// Builds the guide anew for the mode, in the order shown on screen. withSet counts in costume mode
// only; the character list never offers the shoulder keys.
void ShowClosetGuide(UI::KeyGuideText& guide, ClosetMode mode, bool withSet) {
    std::vector<InputManagement::KeyGuideEntry> entries;
    // The character list chooses who goes out; only a worn set has a set to step through.
    entries.push_back(KeyGuide(Key::Submit, mode == ClosetMode::Costume ? "UI_COSTUMECHANGE_GUIDE_WEAR" : "Setting_Guide_Choose"));
    if (mode == ClosetMode::Costume && withSet)
        entries.push_back(KeyGuide(Key::LeftShoulder, Key::RightShoulder, "UI_COSTUMECHANGE_GUIDE_SET"));
    entries.push_back(KeyGuide(Key::Turn, "UI_COSTUMECHANGE_GUIDE_TURN", "UI_COSTUMECHANGE_GUIDE_TURN_OR_DRAG"));
    entries.push_back(KeyGuide(Key::Cancel, "Common_Back"));
    guide.SetEntries(std::move(entries));
}

// Creates the screen under the canvas. The returned pointers refer to components on these nodes,
// so they are valid only as long as the nodes live. Later siblings are meant to lie over earlier
// ones, as with the frame and its list.
ClosetViews BuildClosetViews(SceneNode& canvas) {
    ClosetViews views;
    auto& root = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Closet", &canvas));

    // Titles.
    auto& sceneTitle = UI::TemplateLayout::MakeScreenTitle(root, "", "SceneTitle");
    // The list's caption under the title, on its margin.
    const float listTitleX = -960.0f + UI::TemplateLayout::k_screenMargin + 320.0f;
    auto& listTitle = AddLabel(root, "ListTitle", "", {listTitleX, 400}, {640, 50}, 32, Engine::Ui::TextAnchor::MiddleLeft);
    views.titles = &root.AddComponent<ClosetTitleTextView>();
    views.titles->Build(&sceneTitle, &listTitle);

    // The tab strip (the flow leaves it hidden).
    {
        auto& strip = Place(SceneNode::CreateUi("TabStrip", &root), {0, 480}, {900, 60});
        std::vector<Engine::Ui::Text*> tabs;
        std::vector<UI::SelectableButton*> buttons;
        // The order is fixed by ClosetTabView: SelectTab lights index 0 for costumes and index 2
        // for characters, and a click reports the same index.
        const char* keys[] = {"UI_HOME_BUTTON_COSTUMECHANGE", "UI_COSTUMECHANGE_SET_TAB", "UI_COSTUMECHANGE_CHARA_CHANGE_TITLE"};
        for (int i = 0; i < 3; ++i) {
            auto& tab = AddPanel(strip, "Tab" + std::to_string(i), {-300.0f + 300.0f * static_cast<float>(i), 0}, {280, 56}, k_rowColor, true);
            tab.AddComponent<Engine::Ui::Button>().SetSelectsOnPress(false);
            tabs.push_back(&AddLabel(tab, "Text", UIText(keys[i]), {0, 0}, {280, 56}, 28));
            buttons.push_back(&tab.AddComponent<UI::SelectableButton>());
        }
        views.tabs = &strip.AddComponent<ClosetTabView>();
        views.tabs->Build(&strip, tabs, buttons);
        views.tabs->SetActive(false);
    }

    // The list.
    {
        constexpr Engine::Vector2 listSize{660, 720};
        // The step from row to row. The templates are 10 lower, which makes the gap between rows,
        // and the list's height of 720 shows six full steps.
        constexpr int rowSize = 120;
        AddPanel(root, "ListFrame", {-560, -30}, {listSize.x + 20, listSize.y + 20}, k_panelColor);
        auto area = UI::TemplateLayout::MakeVerticalScrollArea("List", root, {-560, -30}, listSize, 0.0f);
        auto& templates = SceneNode::CreateUi("Templates", &root);
        auto& costumeRow = MakeRowTemplate<CostumeUI>(templates, "CostumeRow", {listSize.x, rowSize - 10.0f}, true, "UI_COSTUMECHANGE_EQUIPPED",
                                                        "UI_COSTUMECHANGE_REQUEST");
        auto& charaRow = MakeRowTemplate<CharacterUI>(templates, "CharacterRow", {listSize.x, rowSize - 10.0f}, false, "UI_COSTUMECHANGE_SELECTED",
                                                            "UI_COSTUMECHANGE_LOCKED");
        auto& scroll = area.viewport->AddComponent<UI::ReuseScrollView_SelectableUI>();
        scroll.SetScrollArea(area.scroll);
        auto& group = area.viewport->AddComponent<UI::SelectableUIGroup>();
        views.list = &root.AddComponent<ClosetListView>();
        views.list->Build(&group, &scroll, area.scroll, &costumeRow, rowSize, &charaRow, rowSize);
    }

    // The preview: the rig, the plate's stand, the entrance caption and the area a drag turns.
    {
        auto& stand = Place(SceneNode::CreateUi("CharacterView", &root), {180, 60}, {420, 600});
        auto& rig = SceneNode::CreateUi("CharaCamera", &stand);
        auto& caption = AddLabel(root, "Entrance", "", {180, -270}, {420, 40}, 22);
        views.character = &stand.AddComponent<ClosetCharacterView>();
        views.character->Build(&rig, &caption);
        // Fully transparent but a raycast target: it covers the same rectangle as the stand and
        // catches the drags there.
        auto& area = AddPanel(root, "CharacterOperationArea", {180, 60}, {420, 600}, Engine::Color{0, 0, 0, 0}, true);
        views.operationArea = &area.AddComponent<Common::Character::CharacterOperationAreaView>();
    }

    // The costume-set tab under the preview.
    {
        auto& tab = Place(SceneNode::CreateUi("CharacterTab", &root), {180, -340}, {460, 70});
        AddPanel(tab, "Back", {0, 0}, {460, 70}, k_panelColor);
        auto& name = AddLabel(tab, "Name", "", {0, 0}, {300, 60}, 30);
        // Makes one arrow of the tab. At 190 from the centre and 70 wide it reaches from 155 to
        // 225, clear of the name, which ends at 150, and inside the back panel, which ends at 230.
        auto arrow = [&](const char* nodeName, const char* glyph, float x) -> UI::SelectableButton& {
            auto& node = AddPanel(tab, nodeName, {x, 0}, {70, 60}, k_rowColor, true);
            node.AddComponent<Engine::Ui::Button>().SetSelectsOnPress(false);
            AddLabel(node, "Text", glyph, {0, 0}, {70, 60}, 30);
            return node.AddComponent<UI::SelectableButton>();
        };
        auto& left = arrow("LeftButton", "<", -190);
        auto& right = arrow("RightButton", ">", 190);
        views.characterTab = &tab.AddComponent<CharacterTabView>();
        views.characterTab->Build(&tab, &name, &left, &right);
        tab.SetActive(false);
    }

    // The starting card and charm: the shared faces with their names and texts beside them.
    {
        CostumeInfoView::Parts parts;
        {
            auto& node = AddPanel(root, "CardPanel", {700, 180}, {460, 330}, k_panelColor);
            AddLabel(node, "Title", UIText("UI_COSTUMECHANGE_CARD"), {0, 135}, {420, 40}, 24);
            auto& holder = Place(SceneNode::CreateUi("CardHolder", &node), {-120, -20}, {180, 255});
            auto& face = SceneNode::CreateUi("CardFace", &holder);
            parts.cardImage = &UI::FaceTemplates::BuildCardFace(face);
            face.GetTransform().SetLocalScale({0.75f, 0.75f, 1.0f});
            parts.cardName = &AddLabel(node, "Name", "", {100, 60}, {230, 50}, 30);
            parts.cardText = &AddLabel(node, "Text", "", {100, -50}, {230, 160}, 22);
            node.SetActive(false);
            parts.cardRoot = &node;
        }
        {
            auto& node = AddPanel(root, "CharmPanel", {700, -170}, {460, 250}, k_panelColor);
            AddLabel(node, "Title", UIText("UI_COSTUMECHANGE_CHARM"), {0, 95}, {420, 40}, 24);
            auto& holder = Place(SceneNode::CreateUi("CharmHolder", &node), {-150, -15}, {120, 120});
            parts.charmImage = &UI::FaceTemplates::BuildCharmIcon(SceneNode::CreateUi("CharmIcon", &holder));
            parts.charmName = &AddLabel(node, "Name", "", {70, 40}, {290, 50}, 30);
            parts.charmText = &AddLabel(node, "Text", "", {70, -50}, {290, 110}, 22);
            node.SetActive(false);
            parts.charmRoot = &node;
        }
        // The component sits on the root and not on a panel, so hiding the card or the charm does
        // not switch off the view that fills them.
        views.info = &root.AddComponent<CostumeInfoView>();
        views.info->SetParts(parts);
    }

    views.guide = &AddLabel(root, "Hint", "", {0, -490}, {1800, 44}, 24).GetNode().AddComponent<UI::KeyGuideText>();
    // A first guide, so the line is not blank before the mode is known; a later call replaces its
    // entries.
    ShowClosetGuide(*views.guide, ClosetMode::Costume, true);
    views.back = &UI::MakeBackButton(root);
    return views;
}

}  // namespace Zelt::App::Costume
