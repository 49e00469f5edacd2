#pragma once
// A headless app, fresh save slots, an injected generator and small master tables for the battle
// kernel tests; the sample-content tests load the built master file instead.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/tokens/StatusAffects.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Random.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "save/records/MstSaveMaster.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::Testing {

// A container whose guts heals a fallen holder back to 1, as the guts effect does.
class GutsStatusAffect final : public BasicStatusAffect {
public:
    int gutsRuns = 0;

protected:
    void OnExecute(StatusAffects::BuffType type, StatusAffects::IAffectableValue& value) override {
        if (type != StatusAffects::BuffType::Guts) return;
        ++gutsRuns;
        auto* health = dynamic_cast<Health*>(&value);
        if (health && health->CurrentValue() < 1) health->TakeHeal(1 - health->CurrentValue());
    }
};

// A bare enemy record: a normal enemy whose ID is the given one, with the given attack.
inline std::shared_ptr<const Mst::Class::Enemy> MakeEnemyRecord(std::string id, int attack = 0,
                                                                Mst::Class::Enemy::EnemyRank rank =
                                                                    Mst::Class::Enemy::EnemyRank::Normal) {
    Mst::Class::Enemy::Fields f{};
    f.ID = Mst::MstString(std::move(id));
    f.BaseAttackPower = attack;
    f.Rank = rank;
    return std::make_shared<const Mst::Class::Enemy>(f);
}

// An enemy in slot 0 of a bare record, for tests that only need an enemy-side combatant.
class TestEnemy final : public TokenOperator::Enemy {
public:
    TestEnemy(std::string id, BattleActionContext* context, int maxHp, int hp,
              std::unique_ptr<IStatusAffect> statusAffect = nullptr)
        : Enemy(maxHp, hp, 0, context, 0, Record(std::move(id)), 0, true, nullptr, std::move(statusAffect)) {}

private:
    // The name comes from the glossary, so a database must exist; an empty one serves.
    static std::shared_ptr<const Mst::Class::Enemy> Record(std::string id) {
        auto& manager = Mst::MstMemoryManager::Instance();
        if (!manager.IsDatabaseAvailable()) {
            manager.SetDatabase(std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        }
        return MakeEnemyRecord(std::move(id));
    }
};

// The view's side of a presentation: done after its length, or at once when the views go (views
// canceled).
inline Engine::Task<> CompleteAfter(ITaskHandler* handler, float seconds, Engine::CancellationToken views) {
    if (!handler) co_return;
    try {
        auto wait = Engine::Delay(seconds, views);
        co_await wait;
    } catch (const Engine::OperationCanceledError&) {
    }
    handler->DoComplete();
}

// Lets go of a handler the test rented, as the step that waits on it does once it is completed.
inline Engine::Task<> WaitOn(Helper::TaskHandler& handler) { co_await handler.Wait(); }

class BattleTest : public ::testing::Test {
protected:
    BattleTest() {
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        Save::UserData::ResetInstance();
        auto& user = Save::UserData::Instance();
        user.Battle().SetData(std::make_shared<Save::Parameter::BattleParameter>());
        user.Map().SetData(std::make_shared<Save::Parameter::MapParameter>());
        user.Deck().SetData(std::make_shared<Save::Parameter::DeckParameter>());
        Save::Parameter::InstallMstSaveMaster();
    }
    ~BattleTest() override {
        context.reset();
        Save::UserData::ResetInstance();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    // A context for a battle record (none by default), with the partner already set.
    BattleActionContext& MakeContext(std::shared_ptr<const Mst::Class::Battle> battle = nullptr,
                                     int partnerMaxHp = 50, int partnerHp = 50,
                                     std::unique_ptr<IStatusAffect> partnerStatus = nullptr) {
        context = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(),
                                                        std::move(battle), scene.Token(), random);
        context->SetPartner(std::make_shared<TokenOperator::Partner>(context.get(), partnerMaxHp, partnerHp, 0,
                                                                     std::move(partnerStatus)));
        return *context;
    }

    // Registers an action on the context and hands it back.
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> action) {
        context->Register(action);
        return action;
    }

    // Leaving the battle cancels every waiting battle task while the context still stands, as the
    // scene's destroy does; presentations started without waiting end here.
    void LeaveBattle() {
        scene.Cancel();
        app.StepFrames(1);
    }

    // The sample content's master file, as the build writes it.
    static bool LoadSampleMaster() {
        std::filesystem::path file = std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes";
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);
        return true;
    }

    Engine::Test::TestApp app{{.seed = 7}};
    Engine::XorShiftRandom random{11};
    Engine::CancellationTokenSource scene;
    std::unique_ptr<BattleActionContext> context;
};

}  // namespace Zelt::App::Battle::Testing
