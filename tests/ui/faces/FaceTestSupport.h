#pragma once
// A small card world for the face and deck tests: each card is written once and lands both in the
// master tables (frame, picture, abilities, glossary) and in the record-side master the save records read.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Canvas.h"
#include "master/records/Dialog.h"
#include "master/records/DialogButton.h"
#include "master/records/RecordTestSupport.h"
#include "save/SaveTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/deck/DeckTemplates.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::UI::Testing {

using Mst::Class::CardAbility;

struct PictureAsset : Engine::Asset {};

struct LevelSpec {
    LevelSpec(int cost, std::string abilities, std::string name, std::string text, std::string battleText = "")
        : cost(cost), abilities(std::move(abilities)), name(std::move(name)), text(std::move(text)),
          battleText(std::move(battleText)) {}
    int cost = 1;
    std::string abilities;  // comma list
    std::string name;
    std::string text;
    std::string battleText;
};

struct AbilitySpec {
    AbilitySpec(std::string id, CardAbility::CardAbilityType type, CardAbility::CardAbilityLife life, std::string value,
                std::string commentary = "", int target = 1)
        : id(std::move(id)), type(type), life(life), value(std::move(value)), commentary(std::move(commentary)),
          target(target) {}
    std::string id;
    CardAbility::CardAbilityType type = CardAbility::CardAbilityType::Damage;
    CardAbility::CardAbilityLife life = CardAbility::CardAbilityLife::InValid;
    std::string value;
    std::string commentary;  // comma list
    int target = 1;          // an enemy
};

struct CardSpec {
    std::string id;
    Mst::Class::Card::CardCategory category = Mst::Class::Card::CardCategory::Attack;
    int rarity = 1;
    std::vector<LevelSpec> levels;
};

struct GlossarySpec {
    std::string masterID;
    std::string name;
    std::string text;
    std::string icon;
};

class FaceWorld {
public:
    std::vector<CardSpec> cards;
    std::vector<AbilitySpec> abilities;
    std::vector<GlossarySpec> glossary;
    std::vector<Mst::Class::SpecialCardGroup::Fields> groups;
    struct SpecialSpec {
        std::string id;
        std::string name;
        std::string background = "Default";
    };
    std::vector<SpecialSpec> specials;
    std::vector<std::string> charms;
    // Dialog keys and their buttons, for screens that ask through the real system dialog.
    std::vector<Mst::Class::Dialog::Fields> dialogs;
    std::vector<Mst::Class::DialogButton::Fields> dialogButtons;

    // Publishes both masters and registers a picture per card image key.
    void Publish(Save::Test::FakeMaster& fake);
};

// The UI fixture with both masters published and the face and deck templates registered.
class FaceFixture : public UiFixture {
protected:
    FaceFixture();
    ~FaceFixture() override;

    void Publish() { world.Publish(*m_master); }

    template <class T>
    T Await(Engine::Task<T> task, int frames = 30) {
        if (!app.StepUntil([&] { return task.IsDone(); }, frames)) throw std::runtime_error("task did not end");
        return task.Result();
    }
    void Await(Engine::Task<> task, int frames = 30) {
        if (!app.StepUntil([&] { return task.IsDone(); }, frames)) throw std::runtime_error("task did not end");
        task.Result();
    }
    template <class T>
    T& Instantiate(const std::string& key, Engine::SceneNode* parent = nullptr) {
        Engine::Handle<Engine::SceneNode> node =
            Await(Engine::Stowage::InstantiateAsync(key, parent ? parent : canvas));
        T* component = node->GetComponent<T>();
        if (!component) throw std::runtime_error("no such component on " + key);
        return *component;
    }
    bool Logged(const std::string& line) const {
        for (const auto& l : sink.Lines())
            if (l == line) return true;
        return false;
    }

    FaceWorld world;
    Engine::SceneNode* canvas = nullptr;
    std::shared_ptr<Save::Test::FakeMaster> m_master;
    Engine::CaptureSink sink;
};

}  // namespace Zelt::App::UI::Testing
