#pragma once
// The home's world dressed for the closet: the default character "tirwen" with four costumes of its own
// (one of them the trial costume), "broch" and "fox" in the ring, and a costume set that dresses
// tirwen and broch but not fox.

#include "home/hub/HomeTestSupport.h"
#include "home/closet/ClosetModel.h"
#include "master/records/CostumeSet.h"

namespace Zelt::App::Home::Testing {

class ClosetWorldTest : public HomeWorldTest {
protected:
    void SetUp() override {
        HomeWorldTest::SetUp();
        auto chara = [](const char* id, int order, Character::CharacterUnlockType unlock) {
            Character::Fields f{};
            f.ID = id;
            f.Order = order;
            f.UnlockType = unlock;
            return f;
        };
        using CU = Character::CharacterUnlockType;
        // Rows in ID order (the tables' own); equal orders keep it in the ring.
        PutRows<Mst::Tables::CharacterTable>(slots, "Character",
                                             {chara("broch", 2, CU::ViewOnly), chara("fox", 2, CU::ViewOnly), chara("tirwen", 1, CU::Default)});
        auto costume = [](const char* id, int order, Mst::Class::Costume::CostumeUnlockType unlock, const char* chara, const char* set) {
            Mst::Class::Costume::Fields f{};
            f.ID = id;
            f.Order = order;
            f.UnlockType = unlock;
            f.CharacterID = chara;
            f.CostumeSetID = set;
            f.Prefab = std::string("Model/") + id;
            f.Animator = "Anim/closet";
            f.InAnime = "closet_in";
            return f;
        };
        using U = Mst::Class::Costume::CostumeUnlockType;
        auto star = costume("t_star", 2, U::Request, "tirwen", "set_star");
        star.AddCardID = "costume_card";
        star.CharmID = "charm_costume";
        auto moss = costume("t_moss", 2, U::Request, "tirwen", "");
        moss.AddCardID = "costume_card";
        PutRows<Mst::Tables::CostumeTable>(
            slots, "Costume",
            {costume("b_plain", 1, U::Default, "broch", ""), costume("costume_tirwen_trial", 0, U::Default, "tirwen", "set_plain"),
             moss, costume("t_plain", 1, U::Default, "tirwen", "set_plain"), star, costume("t_unowned", 0, U::Request, "tirwen", "")});
        auto set = [](const char* id, const char* group, const char* chara) {
            CostumeSet::Fields f{};
            f.ID = id;
            f.GroupID = group;
            f.CharacterID = chara;
            f.Prefab = std::string("Model/") + id;
            f.Animator = "Anim/set";
            return f;
        };
        PutRows<Mst::Tables::CostumeSetTable>(slots, "CostumeSet",
                                              {set("set_plain_tirwen", "set_plain", "tirwen"), set("set_star_broch", "set_star", "broch"),
                                               set("set_star_tirwen", "set_star", "tirwen")});
    }

    // Publishes, then owns the given costumes and characters and wears t_plain.
    void PublishOwned(std::vector<std::string> costumes = {"t_plain", "t_star", "t_moss", "costume_tirwen_trial", "b_plain"},
                      std::vector<std::string> characters = {"tirwen", "broch"}) {
        Publish();
        for (const auto& id : costumes) Player().UnlockCostume(id, false);
        for (const auto& id : characters) Player().UnlockPlayableCharacter(id);
        Player().SetCostumeID("t_plain");
        Player().UnconfirmedCostumeIDList().clear();
        Player().UnconfirmedPlayableCharacterIDList().clear();
        Save::UserData::Instance().Player().Save();
    }
};

}  // namespace Zelt::App::Home::Testing
