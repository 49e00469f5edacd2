// The window stage's answers to choices and to the deck commands: the select area, the in-run menu's
// deck and charm windows, the charm preview window, the deletion and next-battle areas and the reward
// panel.

#include <algorithm>

#include "engine/scene/Lifecycle.h"
#include "engine/ui/Graphic.h"
#include "event/scene/EventProc.h"
#include "master/records/Buff.h"
#include "run/menu/CharmWindow.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/MenuTemplates.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/SystemDialog.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Event {

using Engine::CancellationToken;
using Engine::Task;

namespace {

constexpr const char* k_upgradeSE = "se_add_Upgrade";
// The stage's night behind the reward panel.
constexpr Engine::Color k_rewardBackdropColor{0.03f, 0.04f, 0.06f, 1.0f};
// The first dialog closes a single redraw. The paged view shows the second on its first page,
// where there is nothing to go back to, and the third on the pages after it.
constexpr const char* k_redrawDialog = "d_charm_subability_redraw";
constexpr const char* k_redrawNextDialog = "d_charm_subability_redraw_next";
constexpr const char* k_redrawBackNextDialog = "d_charm_subability_redraw_back_next";

// "{0}" of the master message replaced by the page counter.
std::string WithCounter(const std::string& message, const std::string& counter) {
    std::string text = message;
    // Only the first placeholder is replaced, and 3 is the length of "{0}": "Page {0}" with
    // counter "2/3" becomes "Page 2/3". A message without the placeholder comes back unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, counter);
    return text;
}

}  // namespace

// Without a live select area or an input the base stage makes the choice. Otherwise the result is
// the index the area's wait yields.
Task<int> WindowStage::ChooseTask(const ChoiceOffer& offer, CancellationToken ct) {
    auto* area = selectArea.Get();
    if (!area || !input) co_return co_await IEventStage::ChooseTask(offer, ct);
    auto wait = area->WaitSelectIndexTask(*input, offer, ct);
    co_return co_await wait;
}

// Null means that no card was picked: the list was empty, in which case no window opens, or the
// menu returned no usable entry. Without an in-run menu the base stage decides.
Task<EventCardPtr> WindowStage::SelectCardTask(const std::vector<EventCardPtr>& cards, CancellationToken ct) {
    auto* menu = DungeonMenu::DungeonMenu::Find();
    if (!menu) co_return co_await IEventStage::SelectCardTask(cards, ct);
    if (cards.empty()) co_return nullptr;
    auto select = menu->CardSelectTask(UI::DeckWindowTitleType::CardRemove, 1, cards, false, ct);
    auto picked = co_await select;
    if (!picked || picked->empty() || !picked->front()) co_return nullptr;
    co_return picked->front()->CardData();
}

// The answer is the first card of the menu's enhanced list, or null when the menu returns none, so
// callers must test it.
Task<EventCardPtr> WindowStage::EnhanceCardTask(const std::vector<EventCardPtr>& cards, CancellationToken ct) {
    auto* menu = DungeonMenu::DungeonMenu::Find();
    if (!menu) co_return co_await IEventStage::EnhanceCardTask(cards, ct);
    auto enhance = menu->CardEnhanceTask(1, true, cards, false, ct);
    auto enhanced = co_await enhance;
    Sound::SystemSE::Play(k_upgradeSE);
    if (!enhanced || enhanced->empty()) co_return nullptr;
    co_return enhanced->front();
}

Task<> WindowStage::CardEnhancePreviewTask(const EventCardPtr& card) {
    if (auto* menu = DungeonMenu::DungeonMenu::Find()) {
        auto preview = menu->CardEnhancePreviewTask({card});
        co_await preview;
    }
}

// Null when there is nothing to offer; otherwise the menu's own result is passed through
// unchanged.
Task<EventCharmPtr> WindowStage::SelectCharmTask(const std::vector<EventCharmPtr>& charms, CancellationToken ct) {
    auto* menu = DungeonMenu::DungeonMenu::Find();
    if (!menu) co_return co_await IEventStage::SelectCharmTask(charms, ct);
    if (charms.empty()) co_return nullptr;
    // The menu is given a filter rather than a list. The lambda holds its own copy of the charms,
    // so it does not depend on the caller's vector while the window is open.
    auto shown = [charms](const UI::CharmDataPtr& charm) { return std::find(charms.begin(), charms.end(), charm) != charms.end(); };
    auto select = menu->CharmSelectTask(false, shown, ct);
    co_return co_await select;
}

// Completes once the area's animation task has ended, or at once when the stage has no deletion
// area; the charm version below works the same way.
Task<> WindowStage::DeleteCardTask(const EventCardPtr& card) {
    if (auto* area = deleteArea.Get()) {
        auto play = area->DeleteCardTask(card);
        co_await play;
    }
}

Task<> WindowStage::DeleteCharmTask(const EventCharmPtr& charm) {
    if (auto* area = deleteArea.Get()) {
        auto play = area->DeleteCharmTask(charm);
        co_await play;
    }
}

void WindowStage::PreviewNextBattleBuff(const std::shared_ptr<const Mst::Class::Buff>& buff) {
    // The task is started and not awaited, so the caller goes on while the preview plays.
    if (auto* area = nextBattleArea.Get()) area->PlayTask(buff).Forget();
}

// Shows before and after of redrawn charms in a window built for this call and destroyed at its
// end. With `single` only the first page is shown; otherwise the player pages back and forth until
// leaving the last page. `pages` is a reference read after suspensions, so the caller must keep it
// alive until the task has finished.
Task<> WindowStage::CharmRedrawTask(const std::vector<CharmRedrawPage>& pages, bool single, CancellationToken ct) {
    auto* parent = content.Get();
    if (!parent) co_return;
    Sound::SystemSE::Play(k_upgradeSE);
    if (pages.empty()) co_return;
    auto& node = Engine::SceneNode::CreateUi("CharmPreviewWindow", parent);
    const Engine::Handle<Engine::SceneNode> windowNode(&node);
    // Must come before the component lookup below, which finds the window that this builds on the
    // node.
    DungeonMenu::MenuTemplates::BuildCharmPreviewWindow(node);
    // Handles rather than pointers: the node can be destroyed during any of the waits, so the
    // window is tested again after them.
    const Engine::Handle<CharmUI::CharmPreviewWindow> window(node.GetComponent<CharmUI::CharmPreviewWindow>());
    node.SetActive(false);
    if (single) {
        if (window) {
            auto open = window->OpenTask(pages.front().before, pages.front().after);
            co_await open;
        }
        // The pressed button is ignored here, as there is no other page to move to.
        auto done = Dialog::DialogManager::GetMiniSystemDialog(k_redrawDialog).WaitClickTask(true, true, 0);
        co_await done;
    } else {
        const int count = static_cast<int>(pages.size());
        int i = 0, focus = 0;
        bool autoOpen = true;
        // `i` is the page shown, `focus` the button handed to the next dialog. Cancellation is
        // checked between pages, and leaving the loop still reaches the closing steps below.
        while (i < count && !ct.IsCancellationRequested()) {
            co_await Engine::NextFrame(ct);
            if (!window) break;
            auto open = window->OpenTask(pages[static_cast<std::size_t>(i)].before, pages[static_cast<std::size_t>(i)].after);
            co_await open;
            auto& dialog = Dialog::DialogManager::GetMiniSystemDialog(i == 0 ? k_redrawNextDialog : k_redrawBackNextDialog);
            const std::string counter = std::to_string(i + 1) + "/" + std::to_string(count);
            // The counter is one-based: with three pages, i = 1 gives "2/3". It is captured by
            // value, so the callback does not refer to this iteration's local.
            dialog.SetMessage([counter](const std::string& message) { return WithCounter(message, counter); });
            auto click = dialog.WaitClickTask(autoOpen, false, focus);
            const int pressed = co_await click;
            // Only the first dialog of the sequence is given true here; those after it, even on a
            // return to page one, get false.
            autoOpen = false;
            // The first page has only its next button; later ones have back at 0.
            if (pressed != 0 || i == 0) {
                // With three pages, next on i = 2 makes i = 3, which closes the dialog and ends
                // the loop. Moving forward focuses button 1, so repeated confirms keep advancing.
                ++i;
                focus = 1;
                if (i >= count) dialog.Close();
            } else {
                // Reached only for i of at least 1, so the index cannot fall below 0.
                --i;
                focus = 0;
            }
        }
    }
    if (window) {
        auto close = window->CloseTask();
        co_await close;
    }
    if (windowNode) Engine::Destroy(windowNode);
}

// Builds the panel, fills it, then opens it, waits for its next button and closes it. Without a
// content node the base stage handles the offer.
Task<> WindowStage::RewardPanelTask(const EventRewardOffer& offer, Run::RunContext& run, CancellationToken ct) {
    auto* parent = content.Get();
    if (!parent) co_return co_await IEventStage::RewardPanelTask(offer, run, ct);
    auto& node = Engine::SceneNode::CreateUi("RewardGetPanel", parent);
    const Engine::Handle<Engine::SceneNode> panelNode(&node);
    auto& built = Reward::RewardGetPanel::Build(node, run);
    const Engine::Handle<Reward::RewardGetPanel> panel(&built);
    // The text box keeps its line while the rewards show: an opaque backdrop over the whole stage, drawn
    // first within the panel, keeps it from showing around and through the panel. It takes the pointer,
    // so that no click behind reaches the tap area.
    auto& backdrop = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Backdrop", &node));
    backdrop.AddComponent<Engine::Ui::Image>().SetColor(k_rewardBackdropColor);
    // The backdrop is created after the panel's own children, so it has to be moved to the front
    // of the sibling order or it would cover them.
    backdrop.GetTransform().SetAsFirstSibling();
    // Empty parts of the offer are skipped, leaving the panel as built. Rewards given by ID are
    // appended before the charms.
    if (!offer.titleKey.empty()) built.SetTitle(offer.titleKey);
    if (!offer.rewardIDs.empty()) built.AppendReward(offer.rewardIDs);
    if (!offer.charms.empty()) built.AppendReward(offer.charms);
    // The handle is tested before each stage, since the panel may have been destroyed during the
    // previous wait; the remaining stages are then passed over.
    if (panel) {
        auto open = panel->OpenTask();
        co_await open;
    }
    if (panel) {
        auto wait = panel->WaitNextButtonSubmitTask(ct);
        co_await wait;
    }
    if (panel) {
        auto close = panel->CloseTask();
        co_await close;
    }
    if (panelNode) Engine::Destroy(panelNode);
}

}  // namespace Zelt::App::Event
