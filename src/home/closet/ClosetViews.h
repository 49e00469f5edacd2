#pragma once
// The closet screen's views: the recycling list of costume or character rows with their marks, the
// panel of a costume's starting card and charm, the preview (a name plate standing for the model, on a
// camera rig that the player turns), the costume-set character tab, the titles and the tab strip. The
// builder makes them all in code under one canvas.

#include <functional>
#include <string>
#include <vector>

#include "engine/rx/Observable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "home/closet/ClosetModel.h"
#include "ui/common/BackButton.h"
#include "ui/common/KeyGuideText.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"
#include "ui/panels/CharacterViews.h"
#include "ui/scroll/ReuseScrollView_SelectableUI.h"

namespace Zelt::App::Costume {

// A row of the list: select, equipped and new marks over a focusable button.
class ClosetUIBase : public UI::SelectableButton {
public:
    struct Parts {
        Engine::SceneNode* selectMark = nullptr;
        Engine::SceneNode* equipmentMark = nullptr;
        Engine::SceneNode* newMark = nullptr;
        Engine::Ui::Text* nameText = nullptr;
        Engine::Ui::Text* descriptionText = nullptr;
        Engine::Ui::Image* iconImage = nullptr;
        Engine::SceneNode* badge = nullptr;  // request badge (costume) or lock badge (character)
    };
    void SetParts(const Parts& parts);

    bool SelectMark() const { return Active(m_selectMark); }
    void SetSelectMark(bool on) { SetActive(m_selectMark, on); }
    bool EquipmentMark() const { return Active(m_equipmentMark); }
    void SetEquipmentMark(bool on) { SetActive(m_equipmentMark, on); }
    bool NewMark() const { return Active(m_newMark); }
    bool Badge() const { return Active(m_badge); }
    Engine::Ui::Text* NameText() const { return m_nameText.Get(); }

    virtual std::string GetMasterID() const = 0;
    virtual void HideNewMark() = 0;

protected:
    static bool Active(const Engine::Handle<Engine::SceneNode>& node) { return node && node.Get()->ActiveSelf(); }
    static void SetActive(const Engine::Handle<Engine::SceneNode>& node, bool on) {
        if (auto* n = node.Get()) n->SetActive(on);
    }
    // Hides the new mark, drops id from the unconfirmed list and stores the player slot; only when shown.
    void HideNewMarkIn(std::vector<std::string>& unconfirmed, const std::string& id);
    Engine::Task<> LoadIconTask(std::string address);
    void RemapHandles(const Engine::HandleRemapper& remapper) override;

    Engine::Handle<Engine::SceneNode> m_selectMark;
    Engine::Handle<Engine::SceneNode> m_equipmentMark;
    Engine::Handle<Engine::SceneNode> m_newMark;
    Engine::Handle<Engine::Ui::Text> m_nameText;
    Engine::Handle<Engine::Ui::Text> m_descriptionText;
    Engine::Handle<Engine::Ui::Image> m_iconImage;
    Engine::Handle<Engine::SceneNode> m_badge;
};

class CostumeUI : public ClosetUIBase {
public:
    Engine::Task<> SetupTask(CostumeSetupData data);
    std::string GetMasterID() const override { return MstCostume ? MstCostume->ID().Str() : std::string(); }
    void HideNewMark() override;
    ClosetModel::CostumePtr MstCostume;
};

class CharacterUI : public ClosetUIBase {
public:
    Engine::Task<> SetupTask(CharacterSetupData data);
    std::string GetMasterID() const override { return MstChara ? MstChara->ID().Str() : std::string(); }
    void HideNewMark() override;
    ClosetModel::CharacterPtr MstChara;
};

class ClosetListView : public Engine::Component {
public:
    void Build(UI::SelectableUIGroup* group, UI::ReuseScrollView_SelectableUI* scrollView, Engine::Ui::ScrollRect* scrollArea,
               Engine::SceneNode* costumeTemplate, int costumeUISize, Engine::SceneNode* characterTemplate, int characterUISize);

    Engine::Task<> SetupCostumeTask(std::string equipmentCostumeId, std::vector<CostumeSetupData> rows);
    Engine::Task<> SetupCharacterTask(std::string equipmentCharacterId, std::vector<CharacterSetupData> rows);
    void SelectChanged(ClosetUIBase& row);
    void ChangeCostume();
    Engine::Observable<ClosetUIBase*> OnSelectedAbilityUI() const;
    Engine::Observable<UI::SelectableUIBase*> OnAnySubmitAsObservable() const;
    [[nodiscard]] Engine::Subscription Scroll(const Engine::Observable<float>& values);
    [[nodiscard]] Engine::Subscription UpdateSelectScrollItem();
    void Clear();

    ClosetUIBase* SelectCostumeUI() const { return m_selectCostume.Get(); }
    const std::string& EquipmentID() const { return m_equipmentID; }
    std::vector<ClosetUIBase*> CostumeUIList() const;
    UI::SelectableUIGroup* Group() const { return m_selectableUIGroup.Get(); }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_scrollArea.Get(); }

private:
    void StartList(std::string equipmentID, Zelt::UI::ReuseScrollView::ItemCallback fill, Engine::SceneNode* rowTemplate, int rowSize,
                   int count);
    void SetupRows(Engine::SceneNode* rowTemplate, int rowSize, int count);
    void UpdateCostumeUIItem(int index, Engine::SceneNode& row);
    void UpdateCharacterUIItem(int index, Engine::SceneNode& row);
    std::vector<ClosetUIBase*> ActiveWidgets() const;

    Engine::Handle<UI::SelectableUIGroup> m_selectableUIGroup;
    Engine::Handle<UI::ReuseScrollView_SelectableUI> m_scrollView;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    Engine::Handle<Engine::SceneNode> m_costumeTemplate;
    Engine::Handle<Engine::SceneNode> m_characterTemplate;
    int m_costumeUISize = 100;
    int m_characterUISize = 100;
    Engine::Handle<ClosetUIBase> m_selectCostume;
    std::string m_equipmentID;
    std::vector<CostumeSetupData> m_costumeDataList;
    std::vector<CharacterSetupData> m_characterDataList;
    std::vector<Engine::Handle<ClosetUIBase>> m_costumeUIList;
};

class CostumeInfoView : public Engine::Component {
public:
    struct Parts {
        Engine::SceneNode* cardRoot = nullptr;
        UI::CommonCardUIImage* cardImage = nullptr;
        Engine::Ui::Text* cardName = nullptr;
        Engine::Ui::Text* cardText = nullptr;
        Engine::SceneNode* charmRoot = nullptr;
        UI::CommonCharmUIImage* charmImage = nullptr;
        Engine::Ui::Text* charmName = nullptr;
        Engine::Ui::Text* charmText = nullptr;
    };
    void SetParts(const Parts& parts);
    // The card and the charm steps run together; an empty ID hides its panel.
    Engine::Task<> SetupTask(std::string cardID, std::string charmID);
    bool CardShown() const { return m_cardRoot && m_cardRoot.Get()->ActiveSelf(); }
    bool CharmShown() const { return m_charmRoot && m_charmRoot.Get()->ActiveSelf(); }
    std::string CardName() const { return m_cardName ? m_cardName.Get()->GetText() : std::string(); }
    std::string CharmName() const { return m_charmName ? m_charmName.Get()->GetText() : std::string(); }

private:
    Engine::Task<> CardTask(std::string cardID);
    Engine::Task<> CharmTask(std::string charmID);

    Engine::Handle<Engine::SceneNode> m_cardRoot;
    Engine::Handle<UI::CommonCardUIImage> m_cardImage;
    Engine::Handle<Engine::Ui::Text> m_cardName;
    Engine::Handle<Engine::Ui::Text> m_cardText;
    Engine::Handle<Engine::SceneNode> m_charmRoot;
    Engine::Handle<UI::CommonCharmUIImage> m_charmImage;
    Engine::Handle<Engine::Ui::Text> m_charmName;
    Engine::Handle<Engine::Ui::Text> m_charmText;
};

// The preview. The model is a name plate made for the address; the camera rig circles it, so the
// plate turns against the rig's angle.
class ClosetCharacterView : public Engine::Component {
public:
    // Waits until the model of an address is ready; by default one frame.
    using ModelLoad = std::function<Engine::Task<>(std::string address)>;

    void Build(Engine::SceneNode* charaCamera, Engine::Ui::Text* entranceCaption) {
        m_charaCamera = charaCamera;
        m_entranceCaption = entranceCaption;
    }
    void SetModelLoad(ModelLoad load) { m_modelLoad = std::move(load); }
    void SetRotateSpeed(float speed) { m_rotateSpeed = speed; }

    Engine::Task<> SetupTask(ClosetModel::CostumePtr costume);
    Engine::Task<> SetupTask(std::string modelAddress, std::string animatorAddress, std::string inAnime);
    void Operation(Engine::Vector2 value);

    Engine::SceneNode* CharacterInstance() const { return m_characterInstance.Get(); }
    const std::string& CharaAddress() const { return m_charaAddress; }
    // The rig's turn about the up axis, in degrees.
    float RigAngle() const { return m_rigAngle; }
    // The entrance states played so far, oldest first.
    const std::vector<std::string>& PlayedStates() const { return m_playedStates; }

private:
    void ApplyRig();

    Engine::Handle<Engine::SceneNode> m_charaCamera;
    Engine::Handle<Engine::Ui::Text> m_entranceCaption;
    Engine::Handle<Engine::SceneNode> m_characterInstance;
    std::string m_charaAddress;
    float m_rotateSpeed = 100.0f;
    float m_rigAngle = 0.0f;
    ModelLoad m_modelLoad;
    std::vector<std::string> m_playedStates;
};

class CharacterTabView : public Engine::Component {
public:
    void Build(Engine::SceneNode* root, Engine::Ui::Text* nameText, UI::SelectableButton* left, UI::SelectableButton* right) {
        m_rootObject = root;
        m_nameText = nameText;
        m_leftButton = left;
        m_rightButton = right;
    }
    void SetActive(bool on) {
        if (auto* root = m_rootObject.Get()) root->SetActive(on);
    }
    bool IsShown() const { return m_rootObject && m_rootObject.Get()->ActiveSelf(); }
    void SetNameText(const std::string& name) {
        if (auto* text = m_nameText.Get()) text->SetText(name);
    }
    std::string NameText() const { return m_nameText ? m_nameText.Get()->GetText() : std::string(); }
    // Pointer-down streams of the arrows.
    Engine::Observable<UI::SelectableUIBase*> OnClickRightButtonAsObservable() const;
    Engine::Observable<UI::SelectableUIBase*> OnClickLeftButtonAsObservable() const;
    UI::SelectableButton* LeftButton() const { return m_leftButton.Get(); }
    UI::SelectableButton* RightButton() const { return m_rightButton.Get(); }

private:
    Engine::Handle<Engine::SceneNode> m_rootObject;
    Engine::Handle<Engine::Ui::Text> m_nameText;
    Engine::Handle<UI::SelectableButton> m_leftButton;
    Engine::Handle<UI::SelectableButton> m_rightButton;
};

class ClosetTitleTextView : public Engine::Component {
public:
    void Build(Engine::Ui::Text* sceneTitle, Engine::Ui::Text* dialogTitle) {
        m_sceneTitleText = sceneTitle;
        m_dialogTitleText = dialogTitle;
    }
    void SetupText(ClosetMode mode);

private:
    Engine::Handle<Engine::Ui::Text> m_sceneTitleText;
    Engine::Handle<Engine::Ui::Text> m_dialogTitleText;
};

// A strip of mode tabs the scene carries; the screen's flow does not drive it.
class ClosetTabView : public Engine::Component {
public:
    static constexpr const char* k_selected = "Selected";
    static constexpr const char* k_default = "Default";
    // The tabs' captions and their buttons, in tab order.
    void Build(Engine::SceneNode* root, std::vector<Engine::Ui::Text*> tabs, std::vector<UI::SelectableButton*> buttons) {
        m_rootObject = root;
        for (auto* tab : tabs) m_tabs.emplace_back(tab);
        for (auto* button : buttons) m_tabButtons.emplace_back(button);
    }
    void SetActive(bool on) {
        m_isActive = on;
        if (auto* root = m_rootObject.Get()) root->SetActive(on);
    }
    // Marks the tab of the mode (costume tab 0, character tab 2); nothing while inactive.
    void SelectTab(ClosetMode mode);
    const std::vector<std::string>& PlayedStates() const { return m_played; }
    // The left-button presses on the tabs, each as its tab's index.
    Engine::Observable<int> OnClickTabButtonAsObservable() const;
    UI::SelectableButton* TabButton(std::size_t index) const {
        return index < m_tabButtons.size() ? m_tabButtons[index].Get() : nullptr;
    }

private:
    Engine::Handle<Engine::SceneNode> m_rootObject;
    std::vector<Engine::Handle<Engine::Ui::Text>> m_tabs;
    std::vector<Engine::Handle<UI::SelectableButton>> m_tabButtons;
    std::vector<std::string> m_played;
    bool m_isActive = false;
};

// The views as the builder made them.
struct ClosetViews {
    ClosetListView* list = nullptr;
    CostumeInfoView* info = nullptr;
    ClosetCharacterView* character = nullptr;
    CharacterTabView* characterTab = nullptr;
    ClosetTitleTextView* titles = nullptr;
    ClosetTabView* tabs = nullptr;
    Common::Character::CharacterOperationAreaView* operationArea = nullptr;
    UI::BackButton* back = nullptr;
    UI::KeyGuideText* guide = nullptr;
};

// The guide line of the mode: the set's shoulders only while a worn set can be stepped through.
void ShowClosetGuide(UI::KeyGuideText& guide, ClosetMode mode, bool withSet);

// Builds every view of the screen under canvas (a node with a canvas above or on it).
ClosetViews BuildClosetViews(Engine::SceneNode& canvas);

}  // namespace Zelt::App::Costume
