/*
 * Ties the battle page to the console through two entries in the battle's end disposables. One
 * listens for the battle's start and adds the panel; the other cancels the page's token and
 * deletes the panel. Both share one OfferedPage, so the page object outlives the start callback
 * that fills it.
 */
#include "debug/battle/BattleDebugPanel.h"

#include <memory>

#include "app/boot/DebugPanel.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleStartAction.h"
#include "debug/battle/BattleDebugMenu.h"
#include "debug/console/UIOperator.h"
#include "engine/rx/Disposables.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App::DebugTools {

namespace {
// The page of the battle that runs; its controls point at it, so it lives until the panel goes.
struct OfferedPage {
    Engine::CancellationTokenSource battleEnd;
    // Declared after the token source, so it is destroyed first.
    std::unique_ptr<Battle::DebugMenu::BattleDebugMenuRoot> root;
};
}  // namespace

void OfferBattlePanel(Battle::BattleActionContext& context) {
    if (!DebugCanvasManager::Console()) return;
    auto* start = context.GetAction<Battle::BattleStartAction>();
    if (!start) return;
    auto page = std::make_shared<OfferedPage>();
    auto* ctx = &context;
    context.BattleEndDisposables().Add(start->OnBattleStartAsObservable().Subscribe([page, ctx](const Engine::Unit&) {
        // Clears a panel of this name first, so a repeated start does not build upon the earlier
        // controls.
        DebugCanvasManager::DeletePanel(k_battlePanelName);
        DebugCanvasManager::AddPanelMenu(k_battlePanelName, 20, [page, ctx](IDebugPanelBuilder& builder) {
            if (auto* panel = dynamic_cast<UIOperatorPanelBuilder*>(&builder))
                page->root = std::make_unique<Battle::DebugMenu::BattleDebugMenuRoot>(panel->Operator(), *ctx, page->battleEnd.Token());
        });
    }));
    context.BattleEndDisposables().Add(Engine::Disposable::Create([page] {
        // Cancelled before the deletion, so holders of the token are told to stop before the
        // controls go.
        page->battleEnd.Cancel();
        DebugCanvasManager::DeletePanel(k_battlePanelName);
    }));
}

}  // namespace Zelt::App::DebugTools
