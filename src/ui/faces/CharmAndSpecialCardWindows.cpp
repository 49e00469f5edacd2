/*
 * Runs two windows: one stacks a charm's texts in a scroll view and can shrink to fit them, the
 * other shows special cards and waits for a choice. Charm setup gathers the texts, measures and
 * places them, then loads the icon. The card window is meant for the order OpenTask,
 * WaitCloseTask, CloseTask: opening replaces the faces under the card root, waiting yields 0 for
 * cancel or 1 for submit, and closing only hides the window, so its faces stay until the next
 * opening.
 */
#include "ui/faces/CharmAndSpecialCardWindows.h"

#include <algorithm>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/Disposables.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/WhenAll.h"
#include "save/records/SaveMaster.h"
#include "ui/common/UiSound.h"
#include "ui/faces/FaceSupport.h"
#include "ui/faces/MasterLookup.h"

namespace Zelt::App::UI {

using namespace Engine;
namespace Ext = InputManagement::InputActionExtensions;

// ---- CharmInformationWindow ----

void CharmInformationWindow::SetParts(const Parts& parts) {
    m_charmName = parts.charmName;
    m_mainAbilityText = parts.mainAbilityText;
    m_subAbilityText = parts.subAbilityText;
    m_charmIcon = parts.charmIcon;
    m_scrollView = parts.scrollView;
    m_commentaryTarget = parts.commentaryTarget;
    m_baseCharmUI = parts.baseCharmUI;
    m_subAbilityRule = parts.subAbilityRule;
    m_fitToContent = parts.fitToContent;
    // Records the layout's full heights. LayOutTexts works from these and not from the current
    // size, so repeated setups do not shrink the window further; call SetParts while the window
    // still has its original size.
    if (RectTransform* rect = GetNode().GetRectTransform()) m_fullHeight = rect->SizeDelta().y;
    if (Ui::ScrollRect* scroll = m_scrollView.Get())
        if (RectTransform* area = scroll->GetNode().GetRectTransform()) m_fullTextAreaHeight = area->SizeDelta().y;
}

void CharmInformationWindow::LayOutTexts() {
    Ui::Text* main = m_mainAbilityText.Get();
    Ui::Text* sub = m_subAbilityText.Get();
    Ui::ScrollRect* scroll = m_scrollView.Get();
    if (!main || !sub || !scroll || !scroll->Content()) return;
    // Text rects hang from the content's top edge.
    auto stack = [](Ui::Text& text, float top) {
        RectTransform& rect = *text.GetNode().GetRectTransform();
        // Empty text is given no height, so it takes up no room.
        const float height = text.GetText().empty() ? 0.0f : text.PreferredHeight();
        rect.SetSizeDelta({rect.SizeDelta().x, height});
        // Places the rect's middle, half its height below top, which relies on a centred pivot.
        // With top 0 and height 40, y becomes -20 and the next free edge is 40.
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, -top - height * 0.5f});
        return top + height;
    };
    // bottom is the distance used so far, counted downwards. If the gap were 10, a main text of
    // 100 and a rule 2 high would put the rule's middle at -111 and start the sub text at 122; a
    // sub text of 50 then ends at 172 and the content is 182 high.
    float bottom = stack(*main, 0.0f);
    const bool hasSub = !sub->GetText().empty();
    if (SceneNode* rule = m_subAbilityRule.Get()) {
        rule->SetActive(hasSub);
        if (hasSub) {
            RectTransform& rect = *rule->GetRectTransform();
            bottom += k_textGap;
            rect.SetAnchoredPosition({rect.AnchoredPosition().x, -bottom - rect.SizeDelta().y * 0.5f});
            bottom += rect.SizeDelta().y;
        }
    }
    // Without a rule node the two texts are still kept one gap apart.
    if (hasSub) bottom = stack(*sub, bottom + k_textGap);
    RectTransform& content = *scroll->Content();
    content.SetSizeDelta({content.SizeDelta().x, bottom + k_textGap});
    // 1 is the top. Set after the content's new height, so each new charm starts at its first
    // line.
    scroll->SetVerticalNormalizedPosition(1.0f);
    // A height of zero means SetParts found no rect to measure, so there is no full size to shrink
    // from.
    if (!m_fitToContent || m_fullHeight <= 0.0f || m_fullTextAreaHeight <= 0.0f) return;

    RectTransform* root = GetNode().GetRectTransform();
    RectTransform* area = scroll->GetNode().GetRectTransform();
    if (!root || !area) return;
    // Only the text area gives way; the rest of the window keeps its height. With a full window of
    // 600 and an area of 400, texts needing 250 give an area of 250 and a window of 600 - (400 -
    // 250) = 450. Longer texts stop at the full area and scroll. The clamp needs the minimum to be
    // no greater than the full area height.
    const float areaHeight = std::clamp(bottom + k_textGap, k_minTextAreaHeight, m_fullTextAreaHeight);
    const float height = m_fullHeight - (m_fullTextAreaHeight - areaHeight);
    // A new height with the top edge where it was.
    auto setHeightKeepingTop = [](RectTransform& rect, float h) {
        // Share of the height that lies above the pivot. With pivot 0.5, y 0 and height 600 the
        // top is at 300; for a height of 450, y becomes 300 - 225 = 75 and the top stays at 300.
        const float above = 1.0f - rect.Pivot().y;
        const float top = rect.AnchoredPosition().y + above * rect.SizeDelta().y;
        rect.SetSizeDelta({rect.SizeDelta().x, h});
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, top - above * h});
    };
    setHeightKeepingTop(*root, height);
    setHeightKeepingTop(*area, areaHeight);
}

void CharmInformationWindow::ClearOnce() {
    // Only the first setup blanks the texts; later ones simply overwrite them.
    if (m_initialized) return;
    m_initialized = true;
    for (const auto& text : {m_charmName, m_mainAbilityText, m_subAbilityText})
        if (Ui::Text* t = text.Get()) t->SetText("");
}

Task<> CharmInformationWindow::SetupTask(CharmDataPtr charmData) {
    // A null charm leaves the window as it was, and so does an unknown id below. The two-argument
    // overload instead accepts null and blanks the texts.
    if (!charmData) co_return;
    auto mst = Faces::MasterLookup::Charm(charmData->CharmID());
    if (!mst) {
        Log::Error("CharmInformationWindow.Setup:cannot find Charm master. id=[" + charmData->CharmID() + "]");
        co_return;
    }
    co_await SetupTask(std::move(charmData), std::move(mst));
}

Task<> CharmInformationWindow::SetupTask(CharmDataPtr charmData, std::shared_ptr<const Mst::Class::Charm> mstCharm) {
    ClearOnce();
    m_subAbilitiesTextBuilder.clear();
    const auto& master = Save::Parameter::SaveMaster::Get();
    if (charmData) {
        // Each ability adds one line, blank if the glossary has no text for it. With no abilities
        // the string stays empty, which makes LayOutTexts hide the rule.
        for (const auto& ability : charmData->FindSubCharmAbilities())
            m_subAbilitiesTextBuilder += master.GlossaryText(ability.id).value_or("") + "\n";
    }
    if (Ui::Text* t = m_charmName.Get()) t->SetText(mstCharm ? mstCharm->Name().Str() : std::string());
    if (Ui::Text* t = m_mainAbilityText.Get()) t->SetText(charmData ? charmData->GetCharmAbilityText() : std::string());
    if (Ui::Text* t = m_subAbilityText.Get()) t->SetText(m_subAbilitiesTextBuilder);
    // After all texts are set, because it measures them, and before the icon, so the layout does
    // not wait for the picture.
    LayOutTexts();
    co_await SetupIconTask(std::move(mstCharm));
}

Task<> CharmInformationWindow::SetupIconTask(std::shared_ptr<const Mst::Class::Charm> mstCharm) {
    if (!mstCharm) co_return;
    co_await Faces::FaceImages::LoadPictureTask(m_charmIcon, mstCharm->Image().Str());
}

void CharmInformationWindow::Scroll(float value) {
    // value is a share of the scroll range, positive towards the top: from 0.9, adding 0.3 stops
    // at 1.
    if (Ui::ScrollRect* scroll = m_scrollView.Get())
        scroll->SetVerticalNormalizedPosition(std::clamp(scroll->VerticalNormalizedPosition() + value, 0.0f, 1.0f));
}

bool CharmInformationWindow::BaseCharmActive() const {
    SceneNode* part = m_baseCharmUI.Get();
    return part && part->ActiveInHierarchy();
}

void CharmInformationWindow::SetBaseCharmActive(bool value) {
    SceneNode* part = m_baseCharmUI.Get();
    if (part && BaseCharmActive() != value) part->SetActive(value);
}

std::string CharmInformationWindow::GetRarityText(int rarity) {
    static const char* const k_names[] = {"C", "UC", "R", "SR", "L"};
    // 1 gives "(C)" and 5 gives "(L)"; a value outside 1 to 5, such as 0, gives "()".
    const std::string name = rarity >= 1 && rarity <= 5 ? k_names[rarity - 1] : "";
    return "(" + name + ")";
}

// ---- SpecialCardWindow ----

void SpecialCardWindow::SetParts(const Parts& parts) {
    m_selectableUIGroup = parts.selectableUIGroup;
    m_specialCardRoot = parts.specialCardRoot;
    m_faceTemplateKey = parts.faceTemplateKey;
    m_submitButton = parts.submitButton;
    m_cancelButton = parts.cancelButton;
    m_messageValidText = parts.messageValidText;
    m_messageEmptyText = parts.messageEmptyText;
}

std::vector<CommonSpecialCardUIImage*> SpecialCardWindow::Faces() const {
    std::vector<CommonSpecialCardUIImage*> faces;
    if (RectTransform* root = m_specialCardRoot.Get()) {
        for (Transform* child : root->Children()) {
            // OpenTask's destroyed faces can still be listed among the children, so they are
            // passed over here.
            if (child->GetNode().IsMarkedForDestroy()) continue;
            if (auto* face = child->GetNode().GetComponent<CommonSpecialCardUIImage>()) faces.push_back(face);
        }
    }
    return faces;
}

Task<> SpecialCardWindow::CreateFaceTask(SpecialCardDataPtr card) {
    RectTransform* root = m_specialCardRoot.Get();
    // Without a card root the face is placed under the window's own node, where Faces does not
    // look.
    Handle<SceneNode> node = co_await Stowage::InstantiateAsync(m_faceTemplateKey, root ? &root->GetNode() : &GetNode());
    SceneNode* instance = node.Get();
    if (!instance) co_return;
    if (auto* face = instance->GetComponent<CommonSpecialCardUIImage>()) co_await face->SetupTask(std::move(card));
}

Task<> SpecialCardWindow::OpenTask(std::vector<SpecialCardDataPtr> specialCardDatas, bool isSubmitButtonActive) {
    if (RectTransform* root = m_specialCardRoot.Get())
        for (Transform* child : root->Children()) Destroy(child->GetNode());
    const bool any = !specialCardDatas.empty();
    // Submitting needs both the caller's wish and at least one card; an empty list hides the
    // button and shows the empty message instead.
    if (SelectableButton* submit = m_submitButton.Get()) submit->GetNode().SetActive(isSubmitButtonActive && any);
    if (SceneNode* valid = m_messageValidText.Get()) valid->SetActive(any);
    if (SceneNode* empty = m_messageEmptyText.Get()) empty->SetActive(!any);
    std::vector<Task<>> creations;
    // One task for each card, awaited together, so the total wait is not the sum of the separate
    // loads.
    for (auto& card : specialCardDatas) creations.push_back(CreateFaceTask(card));
    if (!creations.empty()) co_await WhenAll(std::move(creations));
    // Shown only after every face is set up, so the window does not appear half filled.
    GetNode().SetActive(true);
    UiSound::PlaySystemSE(UiSound::k_windowOpen);
}

Task<int> SpecialCardWindow::WaitCloseTask(CancellationToken ct) {
    // Must stay in scope for the whole wait, because the actions bound below come from its group.
    InputManagement::InputSystemManager::SwitchActionMapScope scope(k_actionMapName);
    const InputManagement::InputActionGroup& actions = scope.ActionGroup();
    CompositeDisposable bindings;
    // The callbacks capture these handles, not this, and check them on each press, since a control
    // may be gone by then.
    Handle<SelectableUIGroup> group = m_selectableUIGroup;
    Handle<SelectableButton> submitButton = m_submitButton;
    Handle<SelectableButton> cancelButton = m_cancelButton;
    if (SelectableUIGroup* g = group.Get()) {
        if (InputAction* select = actions.Select())
            bindings.Add(InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, *g));
    }
    if (InputAction* submit = actions.Submit()) {
        bindings.Add(Ext::OnStarted(*submit, [group, submitButton] {
            SelectableButton* s = submitButton.Get();
            SelectableUIGroup* g = group.Get();
            // Goes to the group instead of straight to the submit button, and is ignored while
            // that button is hidden.
            if (g && s && s->GetNode().ActiveInHierarchy()) g->Submit();
        }));
    }
    if (InputAction* cancel = actions.Cancel()) {
        bindings.Add(Ext::OnStarted(*cancel, [cancelButton] {
            // Goes straight to the cancel button, whatever the group has selected.
            if (SelectableButton* c = cancelButton.Get()) c->Submit();
        }));
    }
    // The input callbacks do not set the result themselves. They submit a control, and the
    // OnSubmit handlers below turn that into 0 or 1, so a control submitted in some other way ends
    // the wait too. Copies of the source share one outcome and the first to set it wins: cancel
    // followed by submit yields 0.
    TaskCompletionSource<int> result;
    if (SelectableButton* c = cancelButton.Get())
        bindings.Add(c->OnSubmit().Subscribe([result](SelectableUIBase* const&) mutable { result.TrySetResult(0); }));
    if (SelectableButton* s = submitButton.Get())
        bindings.Add(s->OnSubmit().Subscribe([result](SelectableUIBase* const&) mutable { result.TrySetResult(1); }));
    // Kept in a named local so that cancellation can still end the wait below; without it a
    // cancelled caller would wait until a button is submitted.
    auto registration = ct.Register([result, ct]() mutable { result.TrySetCanceled(ct); });
    const int index = co_await result.Task();
    co_return index;
}

Task<> SpecialCardWindow::CloseTask() {
    GetNode().SetActive(false);
    UiSound::PlaySystemSE(UiSound::k_windowClose);
    // Nothing is awaited here; co_return makes the function a coroutine, so it can return a Task
    // like the other steps.
    co_return;
}

}  // namespace Zelt::App::UI
