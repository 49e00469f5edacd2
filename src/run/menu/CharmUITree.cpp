/*
 * Builds a row of charm icons from the run's display list and then mirrors that list's add and
 * move events. The icon list follows the display order, while the siblings under the parent run
 * the other way round. Icon creation and the equipped watchers both change one reactive count, and
 * the over-count label follows it. SetParts has to come before Start, which launches SetupTask.
 */
#include "run/menu/CharmUITree.h"

#include <utility>

#include "engine/assets/Stowage.h"
#include "engine/rx/ObservableSources.h"
#include "engine/scene/Transform.h"
#include "engine/task/WhenAll.h"
#include "save/store/UserData.h"

namespace Zelt::App::DungeonMenu {

using namespace Engine;

std::string CharmOverCountText(int count, int displayMax) {
    // With displayMax 18, a count of 18 gives an empty text and 21 gives "+3".
    if (count <= displayMax) return {};
    return "+" + std::to_string(count - displayMax);
}

void CharmUITree::SetParts(const Parts& parts) {
    m_iconTemplateKey = parts.iconTemplateKey;
    m_content = parts.content;
    m_overCountText = parts.overCountText;
    m_displayMax = parts.displayMax;
}

bool CharmUITree::OverCountShown() const {
    Ui::Text* text = m_overCountText.Get();
    return text && text->GetNode().ActiveSelf();
}

void CharmUITree::UpdateDisplayCount(int count) {
    Ui::Text* text = m_overCountText.Get();
    if (!text) return;
    const std::string label = CharmOverCountText(count, m_displayMax);
    // The empty label doubles as the signal to hide the node; the old text then stays in it
    // unseen.
    text->GetNode().SetActive(!label.empty());
    if (!label.empty()) text->SetText(label);
}

void CharmUITree::MoveIcon(int oldIndex, int newIndex) {
    const int count = static_cast<int>(m_charmIconList.size());
    // An icon still in its set-up is not in the list yet: its move cannot be mirrored.
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex >= count) return;
    Handle<UI::CommonCharmUIImage> icon = m_charmIconList[oldIndex];
    m_charmIconList.erase(m_charmIconList.begin() + oldIndex);
    // newIndex is the place after the removal, so it needs no correction: moving 0 to 2 in [A, B,
    // C] gives [B, C, A], and A becomes sibling 3 - 1 - 2 = 0.
    m_charmIconList.insert(m_charmIconList.begin() + newIndex, icon);
    if (UI::CommonCharmUIImage* live = icon.Get()) live->GetNode().GetTransform().SetSiblingIndex(count - 1 - newIndex);
}

void CharmUITree::EquippedCharmIcon(SceneNode& icon, bool equipped) {
    icon.SetActive(equipped);
    // The count moves by one per call, so this must run only on a real change of the equipped
    // state; a repeated value would make it drift.
    m_displayCountRP.SetValue(m_displayCountRP.Value() + (equipped ? 1 : -1));
}

Task<UI::CommonCharmUIImage*> CharmUITree::CreateCharmIconTask(UI::CharmDataPtr data) {
    SceneNode* parent = m_content ? &m_content->GetNode() : &GetNode();
    auto make = Stowage::InstantiateAsync(m_iconTemplateKey, parent);
    Handle<SceneNode> node = co_await make;
    if (!node || !data) co_return nullptr;
    node->GetTransform().SetAsFirstSibling();
    node->SetActive(data->Equipped());
    // The starting state is counted here and the watcher below skips its first value, so a charm
    // already equipped is counted once.
    if (data->Equipped()) m_displayCountRP.SetValue(m_displayCountRP.Value() + 1);
    std::weak_ptr<Save::Parameter::CharmData> weak = data;
    Handle<CharmUITree> self(this);
    Handle<SceneNode> iconNode = node;
    Rx::ObserveEveryValueChanged([weak] {
        auto charm = weak.lock();
        return charm && charm->Equipped();
    }, *node)
        .Skip(1)
        .Subscribe([self, iconNode](const bool& equipped) {
            if (self && iconNode) self->EquippedCharmIcon(*iconNode, equipped);
        })
        .AddTo(*node);
    UI::CommonCharmUIImage* image = node->GetComponent<UI::CommonCharmUIImage>();
    if (!image) co_return nullptr;
    Handle<UI::CommonCharmUIImage> imageHandle(image);
    auto setup = image->SetupTask(data, false);
    co_await setup;
    // The icon may be destroyed during its set-up; the handle then gives null, which both callers
    // skip.
    co_return imageHandle.Get();
}

Task<> CharmUITree::CreateAndAddCharmIconTask(UI::CharmDataPtr data) {
    auto create = CreateCharmIconTask(std::move(data));
    UI::CommonCharmUIImage* icon = co_await create;
    if (!icon) co_return;
    Handle<UI::CommonCharmUIImage> handle(icon);
    m_charmIconList.push_back(handle);
    auto use = icon->PlayUseAnime();
    co_await use;
}

Task<> CharmUITree::SetupTask() {
    const auto map = Save::UserData::Instance().Map().Data();
    if (!map) co_return;
    std::vector<Task<UI::CommonCharmUIImage*>> creations;
    // Every charm of the run, equipped or not: a lost charm keeps a hidden icon.
    for (const auto& charm : map->ReadonlyDisplayCharmListRx()) creations.push_back(CreateCharmIconTask(charm));
    // Awaiting in display order gives the icon list that order, whichever creation finishes first.
    for (auto& creation : creations) {
        UI::CommonCharmUIImage* icon = co_await creation;
        if (icon) m_charmIconList.emplace_back(icon);
    }
    Handle<CharmUITree> self(this);
    // The label starts to follow the count after the first icons are in, so it does not run
    // through the values in between.
    m_displayCountRP.Subscribe([self](const int& count) {
        if (CharmUITree* tree = self.Get()) tree->UpdateDisplayCount(count);
    }).AddTo(*this);
    map->ReadonlyDisplayCharmListRx()
        .ObserveAdd()
        .Subscribe([self](const CollectionAddEvent<std::shared_ptr<Save::Parameter::CharmData>>& e) {
            if (CharmUITree* tree = self.Get()) tree->CreateAndAddCharmIconTask(e.value).Forget();
        })
        .AddTo(*this);
    map->ReadonlyDisplayCharmListRx()
        .ObserveMove()
        .Subscribe([self](const CollectionMoveEvent<std::shared_ptr<Save::Parameter::CharmData>>& e) {
            if (CharmUITree* tree = self.Get()) tree->MoveIcon(e.oldIndex, e.newIndex);
        })
        .AddTo(*this);
}

}  // namespace Zelt::App::DungeonMenu
