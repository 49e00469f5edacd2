#pragma once
// The battle canvas with the hand and the card effect views beside it, on a bare battle context with
// the sample master: for the tests of made cards, flights, special cards and pile lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "app/boot/TextLookups.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle_view/CardEffectViewSet.h"
#include "battle_view/CardHandView.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/TokenViews.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "save/records/CardData.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Battle::View::Testing {

using Battle::Helper::TaskHandler;
using Battle::Helper::TaskHandlerPool;

// Every node under a root, the root included.
inline int CountNodes(Engine::SceneNode& node) {
    return static_cast<int>(node.GetComponentsInChildren<Engine::Transform>(Engine::IncludeInactive::Yes).size());
}

// The battle canvas with the hand and the card effect views beside it, on a bare battle context.
class CardEffectViewFixture : public Battle::Testing::BattleTest {
protected:
    CardEffectViewFixture() {
        loaded = LoadSampleMaster();
        InstallTextLookups();
        MakeContext();
        UI::FaceTemplates::Register();
        canvas = &Engine::SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Engine::Ui::Canvas>();
        auto& handNode = PlaceUi("Hand", *canvas, {0.0f, 0.0f}, {1920.0f, 1080.0f});
        auto& root = PlaceUi("Root", handNode, {0.0f, -330.0f}, {1300.0f, 300.0f});
        spawner = &PlaceUi("Spawner", handNode, {0.0f, -900.0f}, {10.0f, 10.0f}).AddComponent<CardSpawner>();
        hand = &handNode.AddComponent<CardHandView>();
        hand->SetParts({root.GetRectTransform(), spawner});
        hand->Setup(*context);
        spawner->Preload();
        // The piles' views as plain arrival points: their counters are not set up here.
        deckPoint = &PlaceUi("DeckMovePoint", *canvas, {-880.0f, -480.0f}, {10.0f, 10.0f}).AddComponent<CardDeckView>();
        cemeteryPoint =
            &PlaceUi("CemeteryMovePoint", *canvas, {880.0f, -480.0f}, {10.0f, 10.0f}).AddComponent<CardCemeteryView>();
        nodesWithoutViews = CountNodes(*canvas);
        views = std::make_unique<CardEffectViewSet>(*canvas, *hand, *deckPoint, *cemeteryPoint);
        specialDraw = std::make_shared<SpecialCardDrawAction>(*context);
        deckMenu = std::make_shared<CardDeckMenuAction>(*context);
        cemeteryMenu = std::make_shared<CardCemeteryMenuAction>(*context);
        searchMenu = std::make_shared<CardDeckSearchMenuAction>(*context);
        context->Register(specialDraw);
        context->Register(deckMenu);
        context->Register(cemeteryMenu);
        context->Register(searchMenu);
        handAction = std::make_shared<PlayerThinkingHandAction>(*context, inputData);
        context->Register(handAction);
        views->Setup(*context);
        // The trail pool fills when the effect view starts, one trail a frame.
        app.StepUntil(
            [this] {
                return views->Effect()->TrailSpawner()->PooledCount() >=
                       static_cast<std::size_t>(CardEffectView::Settings{}.preloadCount);
            },
            60);
        moves = Engine::MessageBroker::Default().Receive<SendSEData>().Subscribe([this](const SendSEData& se) {
            if (se.SeID == CardMakeActionView::k_moveSeID) leaves.push_back(Engine::Time::Time());
        });
    }
    ~CardEffectViewFixture() override { moves.Dispose(); }

    BattleCardPtr Card(const std::string& id = "card_lantern_strike") {
        auto data = std::make_shared<Save::Parameter::CardData>(id, 1);
        std::shared_ptr<const Mst::Class::Card> mst;
        Battle::Helper::MstCardFinder::TryFindMst(id, mst);
        std::vector<Battle::Helper::MstPtr<Mst::Class::CardAbility>> abilities;
        const auto ids = data->GetAbilityIDs();
        Battle::Helper::MstCardAbilityFinder::TryFindMsts(ids, abilities);
        return std::make_shared<BattleCardData>(*context, mst, data, abilities, context->Partner());
    }

    // A made card's step as the model runs it: the view's task, the handler the model waits on.
    struct Made {
        TaskHandler* handler;
        Engine::Task<> task;
        double madeAt;
        // The model's pile holds a made card for as long as its view shows it.
        BattleCardPtr card;
    };
    Made MakeCard(ToMovePointType to) {
        auto& handler = TaskHandlerPool::Rent();
        BattleCardPtr card = Card();
        return Made{&handler, views->Make()->OnMakeCard(card, &handler, to), Engine::Time::Time(), card};
    }
    static void Release(TaskHandler* handler) {
        handler->ResetTaskCondtition();
        handler->DoComplete();
    }

    BattleInputData inputData;
    bool loaded = false;
    Engine::SceneNode* canvas = nullptr;
    CardSpawner* spawner = nullptr;
    CardHandView* hand = nullptr;
    int nodesWithoutViews = 0;
    std::unique_ptr<CardEffectViewSet> views;
    CardDeckView* deckPoint = nullptr;
    CardCemeteryView* cemeteryPoint = nullptr;
    std::shared_ptr<SpecialCardDrawAction> specialDraw;
    std::shared_ptr<CardDeckMenuAction> deckMenu;
    std::shared_ptr<CardCemeteryMenuAction> cemeteryMenu;
    std::shared_ptr<CardDeckSearchMenuAction> searchMenu;
    std::shared_ptr<PlayerThinkingHandAction> handAction;
    Engine::Subscription moves;
    std::vector<double> leaves;
};


}  // namespace Zelt::App::Battle::View::Testing
