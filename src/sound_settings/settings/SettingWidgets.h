#pragma once
// The settings layout's widgets and their links. Every setting widget says which setting it stands for
// and with which value (ISettingUI); toggle groups remember the toggle last chosen in their row, and the
// link table sends Up and Down from a row to the chosen toggle of the row above or below instead of the
// widget straight above.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/text/EnumNames.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableMeshDropdown.h"
#include "ui/focus/SelectableToggle.h"
#include "ui/focus/SelectableUIGroup.h"
#include "sound_settings/settings/SettingVolume.h"

namespace Zelt::App::Settings {

enum class SettingType {
    AutoTurnEnd = 0,
    Vibration = 1,
    CardSkip = 2,
    BGMVolume = 3,
    SEVolume = 4,
    VoiceVolume = 5,
    WindowResolution = 6,
    WindowSize = 7,
    BGMChangeEnable = 8,
    BGMChangeSetting = 9,
    MouseSnap = 10,
    Fps = 11,
    BGMChangeVolume = 12,
};
ZELT_ENUM_NAMES(SettingType, (AutoTurnEnd)(Vibration)(CardSkip)(BGMVolume)(SEVolume)(VoiceVolume)(WindowResolution)(
                                 WindowSize)(BGMChangeEnable)(BGMChangeSetting)(MouseSnap)(Fps)(BGMChangeVolume));

// Identities of the widgets that are no toggles; one integer space with SettingType in the link table.
namespace SettingIDs {
inline constexpr int None = -1;
inline constexpr int Bgm = 3;
inline constexpr int SE = 4;
inline constexpr int Voice = 5;
inline constexpr int BGMSetting = 19;
inline constexpr int Dropdown = 20;
inline constexpr int Button = 21;
}  // namespace SettingIDs

class ISettingUI {
public:
    virtual ~ISettingUI() = default;
    virtual int SettingID() const = 0;
    virtual int Parameter() const = 0;
    virtual bool IsPlaySE() const = 0;
    virtual std::string SEKey() const = 0;
};

// One toggle of a setting row: its setting type and the enumeration value it stands for.
class SettingToggle : public UI::TEnumSelectableToggle<int>, public ISettingUI {
public:
    SettingToggle() = default;
    SettingToggle(SettingType type, int value) : m_settingType(type) { SetType(value); }
    SettingToggle(const SettingToggle& other) = default;
    SettingType Setting() const { return m_settingType; }
    int SettingID() const override { return static_cast<int>(m_settingType); }
    int Parameter() const override { return Type(); }
    bool IsPlaySE() const override { return true; }
    std::string SEKey() const override { return "se_sys_Decision01"; }

private:
    SettingType m_settingType = SettingType::AutoTurnEnd;
};

class SettingButton : public UI::SelectableButton, public ISettingUI {
public:
    // Reset, back, exit, the music window and the restart are told apart by their role.
    enum class Role { Plain, Default, Back, GameExit, BgmWindow, Restart, License, PrivacyPolicy };
    SettingButton() = default;
    explicit SettingButton(Role role) : m_role(role) {}
    SettingButton(const SettingButton& other) = default;
    Role ButtonRole() const { return m_role; }
    int SettingID() const override {
        return m_role == Role::BgmWindow || m_role == Role::Restart ? SettingIDs::BGMSetting : SettingIDs::Button;
    }
    int Parameter() const override { return -1; }
    bool IsPlaySE() const override { return true; }
    std::string SEKey() const override { return "se_sys_Decision01"; }

private:
    Role m_role = Role::Plain;
};

class VolumeSlider : public UI::SelectableSlider, public ISettingUI {
public:
    VolumeSlider() = default;
    VolumeSlider(SettingType type, SoundType soundType) : m_type(type), m_soundType(soundType) {}
    VolumeSlider(const VolumeSlider& other) = default;
    SoundType Type() const { return m_soundType; }
    int SettingID() const override { return static_cast<int>(m_type); }
    int Parameter() const override { return static_cast<int>(Value()); }
    bool IsPlaySE() const override { return false; }
    std::string SEKey() const override { return {}; }

private:
    SettingType m_type = SettingType::BGMVolume;
    SoundType m_soundType = SoundType::BGM;
};

class LanguageMeshDropdown : public UI::SelectableMeshDropdown, public ISettingUI {
public:
    LanguageMeshDropdown() = default;
    LanguageMeshDropdown(const LanguageMeshDropdown& other) = default;
    int SettingID() const override { return SettingIDs::Dropdown; }
    int Parameter() const override { return -1; }
    bool IsPlaySE() const override { return false; }
    std::string SEKey() const override { return {}; }
    // A value at or past the option count logs a warning and changes nothing.
    void SetItemValueWithoutNotifyChecked(int value);
    // The current game language, with notification.
    void OnDefault();
};

class SettingToggleGroup;

struct LinkGroupData {
    Engine::Handle<SettingToggleGroup> upTransition;
    Engine::Handle<SettingToggleGroup> downTransition;
    UI::SelectableUIBase* UpTransition() const;
    UI::SelectableUIBase* DownTransition() const;
};

// One setting row: its type, its widgets in row order, the index of the chosen one and its links.
class SettingToggleGroup : public Engine::Component {
public:
    SettingToggleGroup() = default;
    explicit SettingToggleGroup(SettingType type) : m_settingType(type) {}
    SettingType Setting() const { return m_settingType; }
    void SetWidgets(std::vector<UI::SelectableUIBase*> widgets);
    const std::vector<Engine::Handle<UI::SelectableUIBase>>& Widgets() const { return m_selectableUIs; }
    int ActiveIndex() const { return m_activeIndex; }
    // Ignored when not below the widget count.
    void SetActiveIndex(int index);
    UI::SelectableUIBase* ActiveUI() const;
    LinkGroupData& Links() { return m_links; }
    const LinkGroupData& Links() const { return m_links; }

private:
    SettingType m_settingType = SettingType::AutoTurnEnd;
    std::vector<Engine::Handle<UI::SelectableUIBase>> m_selectableUIs;
    int m_activeIndex = -1;
    LinkGroupData m_links;
};

// A row without a toggle group (a slider, the dropdown, a button row) with its own links.
struct SettingItem {
    int id = SettingIDs::None;
    LinkGroupData links;
};

class SettingLinkTable {
public:
    // Groups first, in order: a type seen before logs an error and is skipped; then the items whose id
    // is not None and not yet registered (silently).
    void Setup(const std::vector<SettingToggleGroup*>& groups, const std::vector<SettingItem>& items);
    void SetActiveIndex(int id, int activeIndex);
    // Up gives the link's up transition, any other direction the down one; none for an unknown id.
    UI::SelectableUIBase* GetLinkUI(int type, UI::SelectableUIGroup::Direction direction) const;
    bool TryGetLink(int type, UI::SelectableUIGroup::Direction direction, UI::SelectableUIBase*& out) const;
    SettingToggleGroup* GroupOf(int type) const;
    void Clear();

private:
    std::map<int, LinkGroupData> m_linkGroups;
    std::map<int, Engine::Handle<SettingToggleGroup>> m_groupOfType;
};

// The layout's focus group: Up and Down of a setting widget follow the link table, everything else
// the widgets' own links; it draws the focus itself and selects nothing first.
class SettingUIGroup : public UI::SelectableUIGroup {
public:
    SettingLinkTable& Links() { return m_links; }
    // Ignored for -1.
    void SetActiveIndex(int id, int index);
    void FirstSelected(const std::function<bool(UI::SelectableUIBase*)>& = {}) override {}
    // Focus moved by navigation (pointer hovers select through another path and are not sent).
    Engine::Observable<UI::SelectableUIBase*> AnySelectedExcludingMouse() const { return m_navigated.AsObservable(); }
    using UI::SelectableUIGroup::NextUI;
    UI::SelectableUIBase* NextFor(Direction direction) const { return NextUI(direction); }

protected:
    UI::SelectableUIBase* NextUI(Direction direction) const override;
    bool Selected(UI::SelectableUIBase* nextUI) override;
    void OnDestroy() override;

private:
    SettingLinkTable m_links;
    Engine::Subject<UI::SelectableUIBase*> m_navigated;
};

}  // namespace Zelt::App::Settings
