/*
 * Fills and empties the two preview windows. Opening starts one task per card, which instantiates
 * a template and sets up its face; when all are done the previews are fitted into the content and
 * the window's node is activated. Closing destroys the previews and deactivates the node. Nodes
 * can be destroyed while a task waits, so previews and faces are held by handles and looked up
 * again after a wait.
 */
#include "ui/deck/CardPreviewWindows.h"

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "engine/ui/Layout.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::App::UI {

using namespace Engine;
using Save::Parameter::CardData;

namespace {
// The node goes under content, or under fallback when there is no content. The result can be null,
// so callers check it first.
Task<SceneNode*> Instantiate(const std::string& key, RectTransform* content, SceneNode& fallback) {
    Handle<SceneNode> node = co_await Stowage::InstantiateAsync(key, content ? &content->GetNode() : &fallback);
    co_return node.Get();
}

// Shrinks the content about its centre until its row or column of previews fits its rectangle: three or
// more cards at full size ran past the screen's edge (and into the question beside them).
template <class TPreview>
void FitPreviews(RectTransform* content, const std::vector<Handle<TPreview>>& previews) {
    if (!content) return;
    SceneNode& node = content->GetNode();
    const auto* vertical = node.GetComponent<Ui::VerticalLayoutGroup>();
    const auto* horizontal = node.GetComponent<Ui::HorizontalLayoutGroup>();
    const bool down = vertical != nullptr;
    // Without a layout group the previews are measured as a row with no spacing.
    const float spacing = vertical ? vertical->Spacing() : horizontal ? horizontal->Spacing() : 0.0f;
    float needed = 0.0f;
    int count = 0;
    for (const auto& preview : previews) {
        const TPreview* live = preview.Get();
        const RectTransform* rect = live ? live->GetNode().GetRectTransform() : nullptr;
        // Destroyed previews and those without a rectangle take no room and add no spacing.
        if (!rect) continue;
        needed += down ? rect->SizeDelta().y : rect->SizeDelta().x;
        ++count;
    }
    if (count > 1) needed += spacing * static_cast<float>(count - 1);
    // The room is what the content covers on the screen: its size times its scale stays the same.
    Transform& transform = node.GetTransform();
    Vector2 size = content->SizeDelta();
    float& extent = down ? size.y : size.x;
    const float room = extent * transform.LocalScale().x;
    // Short of room, the layout runs its children on past the content's far end: the content grows to
    // hold them and shrinks back to its room on the screen.
    const float scale = needed > room && needed > 0.0f ? room / needed : 1.0f;
    // extent refers into size, so this sets the side that is written back. With a room of 560 and
    // 1120 needed, scale is 0.5 and the extent 1120; the next fit reads 1120 * 0.5 = 560 as the
    // room again, so repeated fits do not shrink it further.
    extent = room / scale;
    content->SetSizeDelta(size);
    transform.SetLocalScale({scale, scale, 1.0f});
}
}  // namespace

// ---- DeckCardEnhancePreview ----

Task<> DeckCardEnhancePreview::Initialze(CardDataPtr card) {
    CommonCardUIImage* current = m_currentLevelCard.Get();
    if (!current || !card) co_return;
    co_await current->SetupTask(card);
    // Read only after the set-up, so it is the current level's cost, and through the handle,
    // because the face may have gone during the wait.
    const int cost = m_currentLevelCard ? m_currentLevelCard->Cost() : 0;
    // A throwaway record of the next level that reads the same use counters.
    auto next = std::make_shared<CardData>(card->CardID(), card->Level() + k_addLevel);
    next->SetAbilityUsedData(*card);
    CommonCardUIImage* nextFace = m_nextLevelCard.Get();
    if (!nextFace) co_return;
    co_await nextFace->SetupTask(next);
    // Not awaited: OpenTask waits for this set-up before it activates the window, and the
    // animation waits for the preview to be active, so awaiting it here would leave each waiting
    // for the other.
    PlayCostAnimationWhenShown(cost).Forget();
}

Task<> DeckCardEnhancePreview::PlayCostAnimationWhenShown(int cost) {
    // The wait also ends when the next-level face is gone, so it does not run on for a preview
    // closed before it was shown. The face is checked first, and this is not used once it has
    // gone.
    Handle<CommonCardUIImage> next = m_nextLevelCard;
    // Named, not a temporary of the co_await expression: the compiler mishandles such temporaries.
    std::function<bool()> shownOrGone = [this, next] { return !next || IsActiveAndEnabled(); };
    FrameWait wait = WaitUntil(shownOrGone, FramePhase::Update);
    co_await std::move(wait);
    if (CommonCardUIImage* face = next.Get()) face->PlayCostAnimation(cost);
}

// ---- DeckCardEnhanceWindow ----

Task<> DeckCardEnhanceWindow::OpenTask(std::vector<CardDataPtr> cards) {
    std::vector<Task<DeckCardEnhancePreview*>> tasks;
    for (auto& card : cards) tasks.push_back(CreatePreviewTask(card));
    std::vector<DeckCardEnhancePreview*> previews;
    if (!tasks.empty()) previews = co_await WhenAll(std::move(tasks));
    for (auto* preview : previews)
        if (preview) m_previewList.emplace_back(preview);
    // The fit reads the previews' sizes, so it comes after they exist, and before activation, so
    // that the window appears already filled and scaled.
    FitPreviews(m_content.Get(), m_previewList);
    GetNode().SetActive(true);
}

Task<DeckCardEnhancePreview*> DeckCardEnhanceWindow::CreatePreviewTask(CardDataPtr card) {
    SceneNode* node = co_await Instantiate(m_previewTemplateKey, m_content.Get(), GetNode());
    if (!node) co_return nullptr;
    auto* preview = node->GetComponent<DeckCardEnhancePreview>();
    if (!preview) {
        Log::Error("DeckCardEnhanceWindow: the preview template carries no DeckCardEnhancePreview.");
        co_return nullptr;
    }
    // Taken before the wait: if the preview is destroyed while its faces are set up, the handle
    // gives null where the plain pointer would dangle.
    Handle<DeckCardEnhancePreview> handle(preview);
    co_await preview->Initialze(std::move(card));
    co_return handle.Get();
}

Task<> DeckCardEnhanceWindow::CloseTask() {
    // Previews destroyed by other means resolve to null and are skipped.
    for (const auto& preview : m_previewList)
        if (auto* live = preview.Get()) Destroy(live->GetNode());
    m_previewList.clear();
    GetNode().SetActive(false);
    co_return;
}

std::vector<DeckCardEnhancePreview*> DeckCardEnhanceWindow::PreviewList() const {
    std::vector<DeckCardEnhancePreview*> list;
    // The list can be shorter than the number of cards opened, as destroyed previews are left out.
    for (const auto& p : m_previewList)
        if (auto* live = p.Get()) list.push_back(live);
    return list;
}

// ---- DeckCardRemoveWindow ----

Task<> DeckCardRemoveWindow::OpenTask(std::vector<DeckCardUI*> cardButtons) {
    std::vector<Task<CommonCardUIImage*>> tasks;
    for (DeckCardUI* button : cardButtons) tasks.push_back(CreatePreviewTask(button));
    std::vector<CommonCardUIImage*> faces;
    if (!tasks.empty()) faces = co_await WhenAll(std::move(tasks));
    m_previewList.clear();
    for (auto* face : faces)
        if (face) m_previewList.emplace_back(face);
    FitPreviews(m_content.Get(), m_previewList);
    GetNode().SetActive(true);
}

Task<CommonCardUIImage*> DeckCardRemoveWindow::CreatePreviewTask(DeckCardUI* button) {
    // The card is taken before the first wait, so the button is not used after it and may go in
    // the meantime.
    CardDataPtr card = button ? button->CardData() : nullptr;
    SceneNode* node = co_await Instantiate(m_previewTemplateKey, m_content.Get(), GetNode());
    if (!node) co_return nullptr;
    auto* face = node->GetComponent<CommonCardUIImage>();
    if (!face) {
        Log::Error("DeckCardRemoveWindow: the preview template carries no card face.");
        co_return nullptr;
    }
    Handle<CommonCardUIImage> handle(face);
    // Without a button or a card the face stays as the template built it, and still counts as a
    // preview.
    if (card) co_await face->SetupTask(card);
    co_return handle.Get();
}

Task<> DeckCardRemoveWindow::CloseTask() {
    for (const auto& preview : m_previewList)
        if (auto* live = preview.Get()) Destroy(live->GetNode());
    m_previewList.clear();
    GetNode().SetActive(false);
    co_return;
}

std::vector<CommonCardUIImage*> DeckCardRemoveWindow::PreviewList() const {
    std::vector<CommonCardUIImage*> list;
    for (const auto& p : m_previewList)
        if (auto* live = p.Get()) list.push_back(live);
    return list;
}

}  // namespace Zelt::App::UI
