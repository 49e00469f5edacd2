#pragma once
// SettingMenu: the options screen over whatever scene shows (the title for a new player, the home, the
// in-run menu). One persistent object; its layout is built at every opening and removed at closing.
// Every choice goes into a working copy; only the confirmation's apply answer writes the settings and
// sound slots and applies language, screen and frame rate at once. The volumes alone sound live while
// edited and are put back from the save when the changes are discarded.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/input/InputActionGroup.h"
#include "core/input/InputSystemManager.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/anim/Tweener.h"
#include "engine/task/Task.h"
#include "engine/ui/ScrollRect.h"
#include "sound_settings/settings/SettingData.h"
#include "sound_settings/settings/SettingWidgets.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::Settings {

// The menu's ways out; unset ones take the game's (system dialogs, the music window, quitting, the
// restart from the boot scene).
struct SettingMenuServices {
    std::function<Engine::Task<int>(const std::string& dialogKey)> askDialog;
    std::function<Engine::Task<>()> openBgmWindow;
    std::function<void()> quitApplication;
    std::function<void()> restart;
};

class SettingMenu : public Engine::Component {
public:
    static constexpr const char* k_actionMapName = "SettingMenu";
    static constexpr const char* k_openVoiceGroupID = "setting_voice_open";
    static constexpr int k_canvasSortingOrder = 80;

    // The persistent menu, made on first use.
    static SettingMenu& Instance();
    static SettingMenu* TryInstance();
    static SettingMenuServices& Services();
    // Opens the menu (the language row only when isShowLanguageSelector) and completes when it has closed.
    static Engine::Task<> WaitCloseOpenTask(bool isShowLanguageSelector);

    bool IsOpened() const { return m_isOpened; }
    bool CanCloseWindow() const { return m_canCloseWindow; }
    bool IsOpenLicense() const { return m_isOpenLicense; }
    // A confirmation (apply, quit) or the music window holds the input.
    bool IsConfirming() const { return m_busy; }
    bool IsLicenseLoaded() const { return static_cast<bool>(m_licenseWindow); }
    bool IsPlaySound() const;
    // "PC" or "Console": the layout of the current opening.
    const std::string& LayoutName() const { return m_layoutName; }
    const SettingData& Parameter() const { return m_parameter; }

    // The current layout's widgets (none while closed).
    SettingUIGroup* Group() const { return m_group.Get(); }
    SettingToggle* FindToggle(SettingType type, int value) const;
    SettingToggleGroup* FindToggleGroup(SettingType type) const;
    VolumeSlider* Slider(SoundType type) const;
    LanguageMeshDropdown* Dropdown() const { return m_languageDropdown.Get(); }
    SettingButton* Button(SettingButton::Role role) const;
    bool IsLanguageRowShown() const;
    // The scroll area of the settings rows (reset, back and exit lie outside it).
    Engine::Ui::ScrollRect* ScrollView() const { return m_scrollView.Get(); }
    // The bar beside the scrolled rows.
    UI::VerticalScrollBar* ScrollBar() const { return m_scrollBar.Get(); }
    static constexpr float k_scrollTime = 0.2f;

    // The layout's submit handler and the menu's actions, for the input and for scripted sessions.
    void OnSubmit(UI::SelectableUIBase* ui);
    void OnCancel();
    void OpenLicenseWindow();
    // Opens the privacy policy's page in the system's browser (nothing when the address is empty).
    void OnClickURL();

protected:
    void OnDestroy() override;

private:
    Engine::Task<> OpenAndWaitTask(bool isShowLanguageSelector);
    void BuildLayout(bool console);
    void Open();
    void Close();
    void SetSetting(SettingToggleGroup& group);
    void SetVolumeSliders();
    void SetSettingInput();
    void DisposeInput();
    Engine::Task<> OnCancelTask();
    Engine::Task<bool> CanModifyTask();
    Engine::Task<> ReflectTask();
    void ResetSetting();
    Engine::Task<> GameExitTask();
    Engine::Task<> OnCancelNoAskTask();
    Engine::Task<> RunBgmSettingsTask();
    Engine::Task<> SwitchInputLanguageTask(Engine::Handle<LanguageMeshDropdown> dropdown);
    void CloseLanguageList(LanguageMeshDropdown& dropdown, bool isReflect);
    Engine::Task<> OpenLicenseWindowTask();
    Engine::Task<> CloseLicenseWindowTask();
    void LoadLicenseWindow();
    void SetSliderInputHorizontal(VolumeSlider& slider);
    void PlaySE(UI::SelectableUIBase* ui) const;
    bool CanScrollOnUI(UI::SelectableUIBase* ui) const;
    void OnScroll(UI::SelectableUIBase* ui);
    Engine::Task<int> Ask(const std::string& key);

    SettingData m_parameter;
    bool m_canCloseWindow = true;
    bool m_isOpenLicense = false;
    bool m_isOpened = false;
    bool m_isShowLanguageSelector = false;
    bool m_busy = false;
    // Scrolling to a widget focused by keys or pad; armed once the menu has opened at its top.
    bool m_isScrollUI = false;
    Engine::TweenRef m_tween;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollView;
    Engine::Handle<UI::VerticalScrollBar> m_scrollBar;
    std::string m_layoutName;
    Engine::Handle<Engine::SceneNode> m_menuRoot;
    Engine::Handle<Engine::SceneNode> m_settingRoot;
    Engine::Handle<Engine::SceneNode> m_layout;
    Engine::Handle<Engine::SceneNode> m_languageTop;
    Engine::Handle<Engine::SceneNode> m_licenseWindow;
    Engine::Handle<SettingUIGroup> m_group;
    Engine::Handle<LanguageMeshDropdown> m_languageDropdown;
    Engine::Handle<SettingButton> m_licenseButton;
    Engine::Handle<SettingButton> m_privacyPolicyButton;
    std::string m_urlText;
    std::vector<Engine::Handle<SettingToggleGroup>> m_toggleGroups;
    std::vector<Engine::Handle<VolumeSlider>> m_volumeSliders;
    std::vector<Engine::Handle<SettingButton>> m_buttons;
    std::vector<Engine::Handle<UI::SelectableUIBase>> m_widgets;
    std::unique_ptr<InputManagement::InputSystemManager::SwitchActionMapScope> m_actionMapScope;
    std::unique_ptr<Engine::CompositeDisposable> m_disposable;
    std::unique_ptr<Engine::CompositeDisposable> m_sliderDisposable;
    std::unique_ptr<Engine::CompositeDisposable> m_licenseDisposable;
};

}  // namespace Zelt::App::Settings
