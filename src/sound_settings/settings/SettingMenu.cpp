/*
 * Runs the settings menu, a persistent singleton whose rows are built anew for each opening and
 * destroyed after it. OpenAndWaitTask leads: BuildLayout makes and links the rows, Open loads the
 * saved values, shows them and subscribes the input, and the task then waits until Close clears
 * m_isOpened. Edits go to m_parameter and SettingVolumeChanger, and ReflectTask applies them once
 * the player agrees on leaving. SetSettingInput replaces the whole set of subscriptions; the
 * language list and the music window drop that set while they show and restore it afterwards.
 * m_busy turns submits and cancel away while a dialog or the music window is awaited.
 */
#include "sound_settings/settings/SettingMenu.h"

#include <algorithm>

#include "app/boot/BootServices.h"
#include "app/game/GameScenes.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "save/store/UserData.h"
#include "sound_settings/settings/BgmSetting.h"
#include "sound_settings/settings/LicenseNotices.h"
#include "engine/ui/Layout.h"
#include "sound_settings/settings/SettingLayout.h"
#include "sound_settings/settings/SteamInitializer.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/KeyGuideText.h"
#include "ui/dialog/PermissionDialog.h"
#include "ui/dialog/DialogKey.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::Settings {

using Engine::SceneNode;
using Role = SettingButton::Role;
using Sound::SystemSE;
using UI::TemplateLayout::Place;
using UI::TemplateLayout::Stretch;

namespace {

// A handle, not an owner: the menu lives and dies with its scene root, and Instance builds another
// once this one no longer resolves.
Engine::Handle<SettingMenu> s_instance;

// k_scrollHeight repeats this height as a literal 62, so the two must change together or the
// window no longer holds whole rows.
constexpr float k_rowHeight = 62.0f;
constexpr float k_labelX = -510.0f;
constexpr float k_firstWidgetX = -180.0f;
// Wide enough for the longest caption ("フルスクリーン") with room at both ends; the first toggle starts
// where the dropdown and the sliders do.
constexpr float k_toggleWidth = 190.0f;
// Leaves 20 units between toggles. Four of them stand at x -175, 35, 245 and 455, and the last one
// ends at 550.
constexpr float k_widgetStep = k_toggleWidth + 20.0f;
// Comes to -175, which puts the first toggle's left edge at -270. The dropdown (centre -80, width
// 380) and the sliders (centre 30, width 600) start at the same x.
constexpr float k_firstToggleX = k_firstWidgetX - 90.0f + k_toggleWidth / 2;
// The scrolled rows' window inside the menu frame, and the fixed button row under it. The window holds
// eleven whole rows and the content's edge padding, so at either end, and with a row brought to its
// middle, no sliver of a row scrolled away shows at its edges.
constexpr float k_scrollCentreY = 95.0f;
// 692 in all. The content has 10 units of padding at each end, so at the top the window shows that
// padding and exactly eleven rows of 62.
constexpr float k_scrollHeight = 11 * 62.0f + 10.0f;
// From the frame's left edge, where the labels start left of the rows' own width, to the scroll bar,
// which stands right of the widest row (the resolution toggles end at x 550).
constexpr float k_scrollLeft = -695.0f;
// The window spans x -695 to 655, so its middle lies at -20, and k_rowX comes out as 20 to undo
// that shift.
constexpr float k_scrollWidth = 1350.0f;
constexpr float k_scrollBarWidth = 18.0f;
// The bar covers x 667 to 685: right of the scroll window's edge at 655 and inside the frame,
// whose edge is at 700.
constexpr float k_scrollBarX = 676.0f;
// The rows keep their places in the frame: x 0 of a row is the frame's middle, not the viewport's.
constexpr float k_rowX = -(k_scrollLeft + k_scrollWidth / 2);
// The scroll window ends at 95 - 346 = -251 and this row, 56 high, begins at -292, which leaves 41
// units between them.
constexpr float k_buttonRowY = -320.0f;

struct ToggleRow {
    SettingType type;
    const char* labelKey;
    // The value each toggle stands for and its caption key, from left to right. SetSetting uses
    // the saved enum value itself as the position in this list, except for WindowResolution, so a
    // row's order has to follow its enum's values.
    std::vector<std::pair<int, const char*>> values;
};

// BuildLayout calls this twice, once to count the rows for the content's height and once to build
// them. Both calls must get the same console flag, or the height and the rows disagree.
std::vector<ToggleRow> ToggleRows(bool console) {
    using P = SettingParameter;
    std::vector<ToggleRow> rows = {
        {SettingType::AutoTurnEnd, "Setting_AutoTurnEnd",
         {{static_cast<int>(P::AutoTurnEndType::On), "Setting_On"}, {static_cast<int>(P::AutoTurnEndType::Off), "Setting_Off"}}},
        {SettingType::CardSkip, "Setting_CardSkip",
         {{static_cast<int>(P::CardSkipType::Off), "Setting_Off"}, {static_cast<int>(P::CardSkipType::On), "Setting_On"}}},
        {SettingType::Vibration, "Setting_Vibration",
         {{static_cast<int>(P::VibrationType::On), "Setting_On"}, {static_cast<int>(P::VibrationType::Off), "Setting_Off"}}},
        {SettingType::Fps, "Setting_Fps", {{static_cast<int>(P::FpsType::On), "Setting_Fps60"}, {static_cast<int>(P::FpsType::Off), "Setting_Fps30"}}},
    };
    // The console layout has no window to size.
    if (!console) {
        using S = Save::Parameter::ScreenSize;
        // SetSetting looks this row up by the toggle's value and not by position, so the order
        // here need not match the numbers of ScreenSize.
        rows.push_back({SettingType::WindowResolution, "Setting_WindowResolution",
                        {{static_cast<int>(S::HD), "Setting_Resolution_HD"},
                         {static_cast<int>(S::FullHD), "Setting_Resolution_FullHD"},
                         {static_cast<int>(S::WQHD), "Setting_Resolution_WQHD"},
                         {static_cast<int>(S::UltraHD), "Setting_Resolution_UltraHD"}}});
        rows.push_back({SettingType::WindowSize, "Setting_WindowSize",
                        {{static_cast<int>(P::WindowSizeType::Window), "Setting_Window"},
                         {static_cast<int>(P::WindowSizeType::FullScreen), "Setting_FullScreen"}}});
    }
    // Added after the optional window rows, so that in both layouts it is the last toggle row and
    // stands right above the volume sliders.
    rows.push_back({SettingType::BGMChangeEnable, "Setting_BgmChangeEnable",
                    {{static_cast<int>(P::BGMSettingType::On), "Setting_On"}, {static_cast<int>(P::BGMSettingType::Off), "Setting_Off"}}});
    return rows;
}

// type names the row and serves as its id in the link table, while sound picks the volume that the
// slider shows and changes.
struct SliderRow {
    SettingType type;
    SoundType sound;
    const char* labelKey;
};

constexpr SliderRow k_sliderRows[] = {
    {SettingType::BGMVolume, SoundType::BGM, "Setting_BgmVolume"},
    {SettingType::SEVolume, SoundType::SE, "Setting_SEVolume"},
    {SettingType::VoiceVolume, SoundType::Voice, "Setting_VoiceVolume"},
    {SettingType::BGMChangeVolume, SoundType::BGMChange, "Setting_BgmChangeVolume"},
};

// An item of the open language list lights while the list has it highlighted, by the keys or the
// pointer over it, so a keyboard or pad player sees which language Enter takes.
class LanguageItemLook : public Engine::Component {
public:
    // Reaches the dropdown by climbing from the item to the content, the list and the dropdown's
    // own node, the nesting that MakeLanguageDropdown sets up. If a link of that chain is absent,
    // the colour is left as it is. The look polls on each update, so it follows the highlight
    // whether the keys or the pointer moved it.
    void Update() override {
        auto* image = GetNode().GetComponent<Engine::Ui::Image>();
        SceneNode* content = GetNode().Parent();
        SceneNode* list = content ? content->Parent() : nullptr;
        SceneNode* owner = list ? list->Parent() : nullptr;
        auto* dropdown = owner ? owner->GetComponent<UI::CustomMeshDropdown>() : nullptr;
        if (!image || !dropdown) return;
        // The list's items are the shown toggles under its content, in order.
        int index = 0;
        const Engine::Transform& items = content->GetTransform();
        // Counts the shown toggles that come before this item. With the children hidden item, A
        // and B, the look on B skips the hidden one, counts A and gets index 1, which is B's place
        // among the options.
        for (int i = 0; i < items.ChildCount(); ++i) {
            SceneNode& item = items.GetChild(i).GetNode();
            if (&item == &GetNode()) break;
            if (item.ActiveSelf() && item.GetComponent<Engine::Ui::Toggle>()) ++index;
        }
        image->SetColor(index == dropdown->SelectValue() ? UI::k_focusFrameColor : SettingLayout::k_toggleOffColor);
    }
};

// The language dropdown with its list template (items in the order of the language enumeration).
LanguageMeshDropdown& MakeLanguageDropdown(SceneNode& parent, Engine::Vector2 position, Engine::Vector2 size) {
    auto& node = Place(SceneNode::CreateUi("LanguageDropdown", &parent), position, size);
    node.AddComponent<Engine::Ui::Image>().SetColor(SettingLayout::k_buttonColor);
    node.AddComponent<UI::FocusHighlight>(SettingLayout::k_buttonColor, UI::k_focusFrameColor);
    auto& custom = node.AddComponent<UI::CustomMeshDropdown>();
    std::vector<std::string> names;
    // The order of the names is the contract here: Open and SwitchInputLanguageTask cast between
    // option index and LanguageType, so option n must be language n. The texts are read once, when
    // the layout is built, and do not follow a later language change by themselves.
    for (const auto& name : App::Language::GetTypeNames()) names.push_back(TextTable::GetUIText("Setting_Language_" + name));
    custom.AddOptions(names);
    auto& caption = UI::TemplateLayout::MakeLabel("Label", node, "", {0, 0}, {size.x - 12, size.y - 8}, 26);
    custom.SetCaptionText(&caption);
    const float itemHeight = 52.0f;
    const float listHeight = itemHeight * static_cast<float>(names.size());
    // Hangs the list directly under the dropdown. With a dropdown 52 high and three names the list
    // is 156 high and its centre is at -104, so its top lies at -26, the dropdown's lower edge.
    SceneNode& list = Place(SceneNode::CreateUi("Template", &node), {0, -(size.y + listHeight) / 2}, {size.x, listHeight});
    list.AddComponent<Engine::Ui::Image>().SetColor(SettingLayout::k_windowColor);
    auto& scroll = list.AddComponent<Engine::Ui::ScrollRect>();
    SceneNode& content = SceneNode::CreateUi("Content", &list);
    auto* rect = content.GetRectTransform();
    // The anchors span the list's top edge and the pivot is at the content's top, so the content
    // keeps the list's width (size delta 0) and grows downwards from there.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, listHeight});
    scroll.SetContent(rect);
    scroll.SetMovement(Engine::Ui::MovementType::Clamped);
    // The list's items are copies of one item: the layout stacks them, one language a row.
    auto& stack = content.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    stack.SetChildAlignment(Engine::Ui::TextAnchor::UpperCenter);
    // The layout only places the items: each keeps the width and the 52 units of height given to
    // it below, which is what listHeight counts on.
    stack.SetControlChildSize(false, false);
    stack.SetForceExpand(false, false);
    SceneNode& item = Place(SceneNode::CreateUi("Item", &content), {0, -itemHeight / 2}, {size.x, itemHeight});
    auto& itemFace = item.AddComponent<Engine::Ui::Image>();
    itemFace.SetColor(SettingLayout::k_toggleOffColor);
    item.AddComponent<Engine::Ui::Toggle>();
    item.AddComponent<LanguageItemLook>();
    UI::TemplateLayout::MakeLabel("Label", item, "", {0, 0}, {size.x - 12, itemHeight - 6}, 24);
    list.SetActive(false);
    custom.SetTemplate(&list);
    // Added last, when the CustomMeshDropdown on the same node already has its options, its
    // caption and its template.
    return node.AddComponent<LanguageMeshDropdown>();
}

}  // namespace

// One shared set of replaceable callbacks, created at the first call. A callback left empty
// selects the built-in way: the system dialog, the quit function of BootServices, the reload of
// the boot scene, or BgmSettingWindow.
SettingMenuServices& SettingMenu::Services() {
    static SettingMenuServices services;
    return services;
}

// Never builds a menu, so the result is null before the first Instance call and after the menu has
// been destroyed. Unlike Instance, it does not check whether the menu is already marked for
// destruction.
SettingMenu* SettingMenu::TryInstance() { return s_instance.Get(); }

SettingMenu& SettingMenu::Instance() {
    // The handle can still resolve to a menu that is waiting to be destroyed. Such a menu counts
    // as gone and a new one is built, so that a caller does not get an object about to vanish.
    if (auto* menu = s_instance.Get(); menu && !menu->IsMarkedForDestroy()) return *menu;
    SceneNode& root = SceneNode::Create("SettingMenu");
    Engine::Scenes::MakePersistent(root);
    SceneNode& canvas = Stretch(SceneNode::CreateUi("Canvas", &root));
    canvas.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(k_canvasSortingOrder);
    SceneNode& menuRoot = Stretch(SceneNode::CreateUi("MenuRoot", &canvas));
    // The frame: a dimmed backdrop that takes the pointer, the window and its licence button.
    UI::TemplateLayout::MakePanel("Backdrop", menuRoot, {0, 0}, {1920, 1080}, Engine::Color{0, 0, 0, 0.6f}, true);
    auto& window = SettingLayout::MakeWindowPanel(menuRoot, "Window", {0, 0}, {1400, 1040});
    SettingLayout::MakeLocalizedLabel(window, "Title", "Setting_Title", {0, 485}, {800, 56}, 40);
    auto& license = SettingLayout::MakeButton<SettingButton>(window, "LicenseButton", "Setting_License", {430, 485}, {220, 54},
                                                             Role::License);
    auto& privacy = SettingLayout::MakeButton<SettingButton>(window, "PrivacyPolicyButton", "Setting_PrivacyPolicy", {-430, 485},
                                                             {320, 54}, Role::PrivacyPolicy);
    // Both buttons stand outside the rows and links that BuildLayout makes, so a click on them
    // must not take the focus away from the rows.
    for (SettingButton* pointerOnly : {&license, &privacy}) pointerOnly->CachedButton()->SetSelectsOnPress(false);
    {
        using InputManagement::KeyGuide;
        using Key = InputManagement::HintKey;
        // The keys named are the device's: the pad's North is the keyboard's C.
        SettingLayout::MakeLocalizedLabel(window, "Guide", "", {0, -492}, {1300, 40}, 22)
            .GetNode()
            .AddComponent<UI::KeyGuideText>()
            .SetEntries({KeyGuide(Key::Submit, "Setting_Guide_Choose"), KeyGuide(Key::Cancel, "Setting_Guide_Close"),
                         KeyGuide(Key::Start, "Setting_Guide_Defaults"), KeyGuide(Key::North, "Setting_Guide_License")});
    }
    SceneNode& settingRoot = Stretch(SceneNode::CreateUi("SettingRoot", &window));
    menuRoot.SetActive(false);
    // The component sits on the root and not on MenuRoot, which Close deactivates. Hiding the menu
    // therefore does not switch off the component that has to open it again.
    auto& menu = root.AddComponent<SettingMenu>();
    menu.m_menuRoot = Engine::Handle<SceneNode>(&menuRoot);
    menu.m_settingRoot = Engine::Handle<SceneNode>(&settingRoot);
    menu.m_licenseButton = Engine::Handle<SettingButton>(&license);
    menu.m_privacyPolicyButton = Engine::Handle<SettingButton>(&privacy);
    menu.m_urlText = Dialog::PermissionDialog::k_privacyPolicyUrl;
    // Published last, when the handles that Open and BuildLayout depend on are filled in.
    s_instance = Engine::Handle<SettingMenu>(&menu);
    return menu;
}

Engine::Task<> SettingMenu::WaitCloseOpenTask(bool isShowLanguageSelector) {
    co_await Instance().OpenAndWaitTask(isShowLanguageSelector);
}

bool SettingMenu::IsPlaySound() const { return SettingCheckVolumePlayer::Instance().IsPlaySound(); }

Engine::Task<> SettingMenu::OpenAndWaitTask(bool isShowLanguageSelector) {
    // A call made while the menu is open returns at once: it neither opens a second menu nor waits
    // for the first to close.
    if (m_isOpened) co_return;
    m_isShowLanguageSelector = isShowLanguageSelector;
    // On a Steam Deck the console layout is built, which leaves out the resolution and window size
    // rows.
    BuildLayout(Steam::SteamInitializer::IsSteamRunningOnSteamDeck());
    if (auto* layout = m_layout.Get()) {
        const auto& player = Save::UserData::Instance().Player().Data();
        // Open plays a greeting of the player's character, so that character's voices are loaded
        // before it, tied to the layout's node. Without player data nothing is loaded and Open
        // passes an empty id.
        if (player) {
            std::vector<std::string> ids;
            ids.push_back(player->PlayableCharacterID());
            co_await AddSystemVoicesTask(Engine::Handle<SceneNode>(layout), std::move(ids));
        }
    }
    // Open moves the focus while it sets up, and its selection subscription already exists by
    // then. With this flag off, those selections start no scrolling; Open turns it on as one of
    // its last steps.
    m_isScrollUI = false;
    Open();
    co_await Engine::WaitWhile([this] { return m_isOpened; });
    // The tween moves the layout's scroll area, so it is stopped before that area is destroyed.
    m_tween.Kill();
    if (auto* layout = m_layout.Get()) Engine::Destroy(layout);
    if (auto* license = m_licenseWindow.Get()) Engine::Destroy(license);
    // Emptied by hand so that the next OpenLicenseWindowTask builds a new window instead of
    // finding this one.
    m_licenseWindow = {};
}

void SettingMenu::BuildLayout(bool console) {
    // Usually the old layout is gone by now, since OpenAndWaitTask destroys it after closing. The
    // three lists below hold handles into it and have to be emptied with it, or the Find methods
    // would walk stale entries.
    if (auto* old = m_layout.Get()) Engine::Destroy(old);
    m_toggleGroups.clear();
    m_volumeSliders.clear();
    m_buttons.clear();
    auto* parent = m_settingRoot.Get();
    if (!parent) return;
    m_layoutName = console ? "Console" : "PC";
    SceneNode& layout = Stretch(SceneNode::CreateUi(console ? "SettingUI_Console" : "SettingUI_PC", parent));
    m_layout = Engine::Handle<SceneNode>(&layout);
    auto& group = layout.AddComponent<SettingUIGroup>();
    m_group = Engine::Handle<SettingUIGroup>(&group);

    // Rows from the top: language, the toggle rows, the volumes, the music window and restart, then
    // reset, back and exit. Each row's widgets in order; Up and Down between rows.
    std::vector<std::vector<UI::SelectableUIBase*>> rows;
    std::vector<SettingToggleGroup*> groups;
    std::vector<int> rowIDs;
    // Every row but the last lies in a scroll area; reset, back and exit stay in view below it. Rows are
    // placed from the content's top; its height is known once the rows are counted.
    const bool languageShown = m_isShowLanguageSelector;
    // Must equal the number of nextY calls below: the optional language row, the toggle rows, the
    // sliders and the music row. On PC with the language row that is 1 + 7 + 4 + 1 = 13 rows and a
    // content height of 826, of which 134 units lie outside the 692 of the window. The console
    // layout without the language row has 10 rows and 640 units, which fit without scrolling.
    const std::size_t scrolledRows = (languageShown ? 1u : 0u) + ToggleRows(console).size() + std::size(k_sliderRows) + 1;
    const float contentHeight = k_rowHeight * static_cast<float>(scrolledRows) + 20.0f;
    auto area = UI::TemplateLayout::MakeVerticalScrollArea("Scroll", layout, {k_scrollLeft + k_scrollWidth / 2, k_scrollCentreY},
                                                           {k_scrollWidth, k_scrollHeight}, contentHeight);
    m_scrollView = Engine::Handle<Engine::Ui::ScrollRect>(area.scroll);
    // Clear, yet it takes the pointer: the wheel over a row's name or the gaps between the widgets
    // scrolls the rows too, not only the wheel over a toggle.
    area.viewport->AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The last rows lie below the fold: the bar says so to a mouse player and can be dragged.
    auto& bar = UI::MakeVerticalScrollBar("ScrollBar", layout, *area.scroll, {k_scrollBarX, k_scrollCentreY}, {k_scrollBarWidth, k_scrollHeight},
                              SettingLayout::k_toggleOffColor, SettingLayout::k_buttonColor);
    m_scrollBar = Engine::Handle<UI::VerticalScrollBar>(&bar);
    SceneNode& content = *area.content;
    // The centre of the first row, below 10 units of padding. For a content height of 826 that is
    // 372, and the thirteenth row lands at -372, so the padding at the bottom comes out the same.
    float y = contentHeight / 2 - k_rowHeight / 2 - 10.0f;
    auto nextY = [&y] {
        const float current = y;
        y -= k_rowHeight;
        return current;
    };

    // The language row is built even when it is not to be shown, because Open and ResetSetting use
    // its dropdown in either case. A hidden row does not call nextY, so it leaves no gap above the
    // toggle rows.
    SceneNode& languageTop = Place(SceneNode::CreateUi("LanguageTop", &content), {k_rowX, languageShown ? nextY() : 0.0f},
                                   {1300, k_rowHeight - 6});
    m_languageTop = Engine::Handle<SceneNode>(&languageTop);
    SettingLayout::MakeLocalizedLabel(languageTop, "Label", "Setting_Language", {k_labelX, 0}, {360, 50}, 28,
                                      Engine::Ui::TextAnchor::MiddleLeft);
    auto& dropdown = MakeLanguageDropdown(languageTop, {k_firstWidgetX + 100, 0}, {380, 52});
    m_languageDropdown = Engine::Handle<LanguageMeshDropdown>(&dropdown);
    // A hidden language row is left out of rows and rowIDs, so that no Up link leads to it and it
    // is not among the widgets the group gets.
    if (m_isShowLanguageSelector) {
        rows.push_back({&dropdown});
        rowIDs.push_back(SettingIDs::Dropdown);
    } else {
        languageTop.SetActive(false);
    }

    for (const auto& row : ToggleRows(console)) {
        SceneNode& rowNode = Place(SceneNode::CreateUi(std::string("Row_") + Engine::EnumName(row.type), &content), {k_rowX, nextY()},
                                   {1300, k_rowHeight - 6});
        SettingLayout::MakeLocalizedLabel(rowNode, "Label", row.labelKey, {k_labelX, 0}, {360, 50}, 28,
                                          Engine::Ui::TextAnchor::MiddleLeft);
        // Two groups share the row's node. SettingToggleGroup keeps the widgets and the links to
        // neighbouring rows, while the engine's ToggleGroup makes the toggles exclusive, so that
        // turning one on turns the others off.
        auto& toggleGroup = rowNode.AddComponent<SettingToggleGroup>(row.type);
        auto& engineGroup = rowNode.AddComponent<Engine::Ui::ToggleGroup>();
        std::vector<UI::SelectableUIBase*> widgets;
        float x = k_firstToggleX;
        for (const auto& [value, key] : row.values) {
            auto& toggle = SettingLayout::MakeToggle<SettingToggle>(rowNode, std::string("Toggle_") + key, key, {x, 0}, {k_toggleWidth, 50},
                                                                    row.type, value);
            toggle.CachedToggle()->SetGroup(&engineGroup);
            widgets.push_back(&toggle);
            x += k_widgetStep;
        }
        toggleGroup.SetWidgets(widgets);
        m_toggleGroups.emplace_back(&toggleGroup);
        groups.push_back(&toggleGroup);
        rows.push_back(widgets);
        // Toggle and slider rows use the setting's number as their id, the other rows a SettingIDs
        // value. groupOf below compares these ids with the settings of the toggle groups, so a
        // SettingIDs value must not equal the number of a toggle row's setting.
        rowIDs.push_back(static_cast<int>(row.type));
    }

    for (const auto& row : k_sliderRows) {
        SceneNode& rowNode = Place(SceneNode::CreateUi(std::string("Row_") + Engine::EnumName(row.type), &content), {k_rowX, nextY()},
                                   {1300, k_rowHeight - 6});
        SettingLayout::MakeLocalizedLabel(rowNode, "Label", row.labelKey, {k_labelX, 0}, {360, 50}, 28,
                                          Engine::Ui::TextAnchor::MiddleLeft);
        auto& sliderNode = SettingLayout::MakeSliderNode(rowNode, "Slider", {k_firstWidgetX + 210, 0}, {600, 40});
        auto& slider = sliderNode.AddComponent<VolumeSlider>(row.type, row.sound);
        m_volumeSliders.emplace_back(&slider);
        rows.push_back({&slider});
        rowIDs.push_back(static_cast<int>(row.type));
    }

    SceneNode& musicRow = Place(SceneNode::CreateUi("Row_BgmSetting", &content), {k_rowX, nextY()}, {1300, k_rowHeight - 6});
    auto& bgmButton = SettingLayout::MakeButton<SettingButton>(musicRow, "BgmWindow", "Setting_BgmWindow", {-170, 0}, {320, 52},
                                                               Role::BgmWindow);
    auto& restartButton = SettingLayout::MakeButton<SettingButton>(musicRow, "Restart", "Setting_Restart", {170, 0}, {320, 52},
                                                                   Role::Restart);
    rows.push_back({&bgmButton, &restartButton});
    rowIDs.push_back(SettingIDs::BGMSetting);
    // A child of the layout and not of the scrolled content, so it stays in place while the rows
    // move. Its x is the frame's middle as it stands, without k_rowX.
    SceneNode& buttonRow = Place(SceneNode::CreateUi("Row_Buttons", &layout), {0, k_buttonRowY}, {1300, k_rowHeight - 6});
    auto& defaultButton = SettingLayout::MakeButton<SettingButton>(buttonRow, "Default", "Setting_Default", {-340, 0}, {300, 52},
                                                                   Role::Default);
    auto& backButton = SettingLayout::MakeButton<SettingButton>(buttonRow, "Back", "Setting_Back", {0, 0}, {300, 52}, Role::Back);
    auto& exitButton = SettingLayout::MakeButton<SettingButton>(buttonRow, "Exit", "Setting_GameExit", {340, 0}, {300, 52},
                                                                Role::GameExit);
    rows.push_back({&defaultButton, &backButton, &exitButton});
    rowIDs.push_back(SettingIDs::Button);
    // Only the buttons that belong to this layout are listed. The licence and privacy buttons
    // belong to the window, outlive the layout and have handles of their own.
    for (auto* button : {&bgmButton, &restartButton, &defaultButton, &backButton, &exitButton}) m_buttons.emplace_back(button);

    // Explicit links: left and right in a row; up and down to the first widget of the next row. The
    // link table sends Up and Down of a setting widget to the chosen toggle of a neighbouring toggle row.
    std::vector<UI::SelectableUIBase*> all;
    std::vector<SettingItem> items;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            auto* widget = rows[r][k];
            if (k > 0) widget->SetLeft(rows[r][k - 1]);
            if (k + 1 < rows[r].size()) widget->SetRight(rows[r][k + 1]);
            // Up and Down keep the column and clamp it to the shorter row. From Exit (k 2), Up
            // leads to the music row's index min(2, 1) = 1, Restart; from the fourth resolution,
            // Down leads to the second window size. The ends do not wrap: the first row gets no Up
            // link and the last row no Down link.
            if (r > 0) widget->SetUp(rows[r - 1][std::min(k, rows[r - 1].size() - 1)]);
            if (r + 1 < rows.size()) widget->SetDown(rows[r + 1][std::min(k, rows[r + 1].size() - 1)]);
            all.push_back(widget);
        }
        // Answers null for a row without toggles, such as a slider or button row. The link made
        // from it is then an empty handle.
        auto groupOf = [&](std::size_t index) -> SettingToggleGroup* {
            for (auto* g : groups)
                if (static_cast<int>(g->Setting()) == rowIDs[index]) return g;
            return nullptr;
        };
        LinkGroupData links;
        if (r > 0) links.upTransition = Engine::Handle<SettingToggleGroup>(groupOf(r - 1));
        if (r + 1 < rows.size()) links.downTransition = Engine::Handle<SettingToggleGroup>(groupOf(r + 1));
        // A toggle row carries its links on its own group. The other rows have no group to hold
        // them, so their links travel in items under the row id, and Setup receives both lists.
        if (auto* own = groupOf(r)) {
            own->Links() = links;
        } else {
            items.push_back({rowIDs[r], links});
        }
    }
    group.Links().Setup(groups, items);
    // The group takes its widgets when the menu shows (it follows only widgets that are shown).
    m_widgets.clear();
    for (auto* widget : all) m_widgets.emplace_back(widget);
}

// Null when the current layout has no such row, for example WindowResolution in the console
// layout, so callers have to check the result.
SettingToggleGroup* SettingMenu::FindToggleGroup(SettingType type) const {
    for (const auto& handle : m_toggleGroups)
        if (auto* g = handle.Get(); g && g->Setting() == type) return g;
    return nullptr;
}

// A toggle's Type is the value it stands for, not its setting. The setting picks the row first,
// because two rows may use the same value.
SettingToggle* SettingMenu::FindToggle(SettingType type, int value) const {
    auto* g = FindToggleGroup(type);
    if (!g) return nullptr;
    for (const auto& widget : g->Widgets())
        if (auto* toggle = dynamic_cast<SettingToggle*>(widget.Get()); toggle && toggle->Type() == value) return toggle;
    return nullptr;
}

// Searches by sound and not by setting: a VolumeSlider's Type is the SoundType it was given in
// BuildLayout.
VolumeSlider* SettingMenu::Slider(SoundType type) const {
    for (const auto& handle : m_volumeSliders)
        if (auto* s = handle.Get(); s && s->Type() == type) return s;
    return nullptr;
}

// The two window buttons are answered from their own handles, and the rest come from the current
// layout. The result is null for a role that is not found, which OnSubmit accepts and ignores.
SettingButton* SettingMenu::Button(Role role) const {
    if (role == Role::License) return m_licenseButton.Get();
    if (role == Role::PrivacyPolicy) return m_privacyPolicyButton.Get();
    for (const auto& handle : m_buttons)
        if (auto* b = handle.Get(); b && b->ButtonRole() == role) return b;
    return nullptr;
}

bool SettingMenu::IsLanguageRowShown() const {
    auto* top = m_languageTop.Get();
    return top && top->ActiveSelf();
}

// The order matters. The root is shown before the group takes its widgets, the saved values are
// loaded before the toggles and sliders display them, and the input is subscribed after that, so
// that filling the widgets is not taken for the player's edits.
void SettingMenu::Open() {
    SystemSE::Play(SystemSE::k_windowOpen);
    const auto& player = Save::UserData::Instance().Player().Data();
    Sound::SystemVoice::PlayForMaster(k_openVoiceGroupID, player ? player->PlayableCharacterID() : std::string(),
                                      Mst::Tables::VoiceFormulaValue{});
    if (auto* root = m_menuRoot.Get()) root->SetActive(true);
    if (auto* group = m_group.Get()) {
        std::vector<UI::SelectableUIBase*> widgets;
        for (const auto& widget : m_widgets)
            if (auto* w = widget.Get()) widgets.push_back(w);
        group->Initialize(widgets);
    }
    m_isOpened = true;
    m_canCloseWindow = true;
    m_parameter.Setup();
    SettingVolumeChanger::Instance().SetupParameter();
    SettingCheckVolumePlayer::Instance().SetupVolumeCheck();
    SetVolumeSliders();
    for (const auto& handle : m_toggleGroups)
        if (auto* g = handle.Get()) SetSetting(*g);
    // Without an input system the scope stays empty. SetSettingInput then stops after the widgets'
    // own streams, so submits and slider values still work but no action keys are bound.
    if (InputManagement::InputSystemManager::TryInstance())
        m_actionMapScope = std::make_unique<InputManagement::InputSystemManager::SwitchActionMapScope>(k_actionMapName);
    SetSettingInput();
    // Selects nothing: the group's first widget, the top row, took the focus when the group was set up,
    // so the first Down walks into the rows.
    if (auto* group = m_group.Get()) group->FirstSelected();
    // Set without notification, because showing the current language is not a choice the player
    // made. The cast relies on the options being in the order of LanguageType.
    if (auto* dropdown = m_languageDropdown.Get())
        dropdown->SetItemValueWithoutNotifyChecked(static_cast<int>(App::Language::CurrentLanguageType()));
    // PlaySE asks for this flag, so it is raised only after the values and the focus are in place.
    SettingCheckVolumePlayer::Instance().SetIsPlaySound(true);
    m_isScrollUI = true;
    if (auto* scroll = m_scrollView.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
}

// Default, Back and Exit lie in the fixed row below the scroll area, so scrolling cannot bring
// them into view. Null answers true here, but OnScroll turns null away before it asks.
bool SettingMenu::CanScrollOnUI(UI::SelectableUIBase* ui) const {
    if (!ui) return true;
    for (Role role : {Role::Default, Role::Back, Role::GameExit})
        if (ui == Button(role)) return false;
    return true;
}

void SettingMenu::OnScroll(UI::SelectableUIBase* ui) {
    auto* scroll = m_scrollView.Get();
    if (!scroll || !ui || !CanScrollOnUI(ui) || !scroll->Content()) return;
    auto* target = ui->GetNode().GetRectTransform();
    if (!target) return;
    // Brings the widget's centre to the viewport's centre: its height above that centre, in units of
    // the scrollable length, added to the normalized position (1 is the top).
    const float scrollable = scroll->Content()->Rect().height - scroll->Viewport().Rect().height;
    // Content no taller than the window, such as 640 units in 692, has nothing to scroll.
    // Returning here also keeps the division below from dividing by zero.
    if (scrollable <= 0.0f) return;
    const Engine::Rect view = UI::ScrollAreaExtensions::ScreenRect(scroll->Viewport());
    const Engine::Rect widget = UI::ScrollAreaExtensions::ScreenRect(*target);
    const float offset = (widget.y + widget.height * 0.5f) - (view.y + view.height * 0.5f);
    // With 134 scrollable units, position 1 and a widget 67 below the middle, the offset is -67
    // and the result 1 - 0.5 = 0.5. A widget 300 below the middle would give a negative position,
    // which is clamped to 0, the bottom.
    const float position = std::clamp(scroll->VerticalNormalizedPosition() + offset / scrollable, 0.0f, 1.0f);
    // A tween still running towards an earlier widget would pull against the new one, as when a
    // direction is held down.
    m_tween.Kill();
    m_tween = UI::ScrollAreaExtensions::VerticalScrollTo(*scroll, position, k_scrollTime).Ref();
}

// Hides the menu but does not destroy the layout: clearing m_isOpened releases the wait in
// OpenAndWaitTask, which does the destroying. No setting is applied here, so whoever closes the
// menu has to apply or drop the edits first.
void SettingMenu::Close() {
    if (auto* root = m_menuRoot.Get()) root->SetActive(false);
    m_isOpened = false;
    m_isOpenLicense = false;
    if (m_actionMapScope) m_actionMapScope->Dispose();
    m_actionMapScope.reset();
    SettingCheckVolumePlayer::Instance().Dispose();
    DisposeInput();
}

// Shows one row's value from the working copy by turning on the matching toggle. It reads
// m_parameter and does not change it, so it serves both the opening and the reset.
void SettingMenu::SetSetting(SettingToggleGroup& group) {
    int index = 0;
    const auto& widgets = group.Widgets();
    switch (group.Setting()) {
        case SettingType::AutoTurnEnd: index = static_cast<int>(m_parameter.AutoTurnEnd); break;
        case SettingType::Vibration: index = static_cast<int>(m_parameter.Vibration); break;
        case SettingType::CardSkip: index = static_cast<int>(m_parameter.CardSkip); break;
        case SettingType::WindowSize: index = static_cast<int>(m_parameter.WindowSize); break;
        case SettingType::Fps: index = static_cast<int>(m_parameter.Fps); break;
        // The enum's number is not taken as a position here. The toggle whose Type equals the
        // saved size is searched for, and if none matches, the first one is shown.
        case SettingType::WindowResolution: {
            index = 0;
            for (std::size_t i = 0; i < widgets.size(); ++i) {
                auto* toggle = dynamic_cast<SettingToggle*>(widgets[i].Get());
                if (toggle && toggle->Type() == static_cast<int>(m_parameter.WindowResolution)) {
                    index = static_cast<int>(i);
                    break;
                }
            }
            break;
        }
        // Stored only; its row shows the saved value too so that a reset is visible.
        case SettingType::BGMChangeEnable: {
            // No choice has been stored yet, so no toggle of the row is turned on. ResetSetting
            // replaces Invalid before it calls this method, so after a reset the row does show a
            // value.
            if (m_parameter.BGMSetting == SettingParameter::BGMSettingType::Invalid) return;
            index = static_cast<int>(m_parameter.BGMSetting);
            break;
        }
        default: index = 0; break;
    }
    // A saved number that does not fit the row falls back to the first toggle: 5 in a row of two
    // becomes 0. Only the display falls back; the working copy keeps its number.
    if (index < 0 || index >= static_cast<int>(widgets.size())) index = 0;
    if (widgets.empty()) return;
    // Turned on silently, so that showing a value is not treated as the player pressing the
    // toggle.
    if (auto* toggle = dynamic_cast<SettingToggle*>(widgets[static_cast<std::size_t>(index)].Get()))
        toggle->CachedToggle()->SetValueSilently(true);
    // Tells the group which toggle of the row is the chosen one, so that Up and Down from a
    // neighbouring row can land on it.
    if (auto* g = m_group.Get()) g->SetActiveIndex(static_cast<int>(group.Setting()), index);
}

// The sliders are set without notification; otherwise each would send the volume it was just given
// back through UpdateSoundVolume.
void SettingMenu::SetVolumeSliders() {
    auto& volumes = SettingVolumeChanger::Instance();
    for (const auto& handle : m_volumeSliders)
        if (auto* slider = handle.Get()) slider->SetValueWithoutNotify(volumes.GetVolume(slider->Type()));
}

// Ends the menu's, the slider's and the licence window's subscriptions together. Each is reset
// after disposal and empty ones are skipped, so calling it twice in a row does no harm.
void SettingMenu::DisposeInput() {
    if (m_disposable) m_disposable->Dispose();
    m_disposable.reset();
    if (m_sliderDisposable) m_sliderDisposable->Dispose();
    m_sliderDisposable.reset();
    if (m_licenseDisposable) m_licenseDisposable->Dispose();
    m_licenseDisposable.reset();
}

// Builds the whole set of subscriptions from nothing; the DisposeInput at the start keeps a second
// call from making each press count twice. The handlers capture this directly, which holds because
// OnDestroy disposes them. Widgets that go with the layout are reached through handles and checked
// at each event.
void SettingMenu::SetSettingInput() {
    DisposeInput();
    m_disposable = std::make_unique<Engine::CompositeDisposable>();
    auto* group = m_group.Get();
    if (!group) return;
    // The widgets' own streams: submits, slider selection and values.
    m_disposable->Add(group->OnAnySubmitAsObservable().Subscribe([this](UI::SelectableUIBase* const& ui) { OnSubmit(ui); }));
    for (const auto& handle : m_volumeSliders) {
        auto* slider = handle.Get();
        if (!slider) continue;
        Engine::Handle<VolumeSlider> weak(slider);
        m_disposable->Add(slider->OnSelectedSlider().Subscribe([this, weak](UI::SelectableSlider* const&) {
            if (auto* s = weak.Get()) SetSliderInputHorizontal(*s);
        }));
        // Each change goes to SettingVolumeChanger at once, so the player hears it while editing.
        // On leaving, ReflectVolume keeps the new volumes or SetupVolume brings the saved ones
        // back.
        m_disposable->Add(slider->OnValueChangedNumbers().Subscribe([weak](int value) {
            if (auto* s = weak.Get()) SettingVolumeChanger::Instance().UpdateSoundVolume(s->Type(), value);
        }));
    }
    // This button and the privacy button are not among the widgets given to the group, so the
    // group's submit stream does not cover them and each gets a subscription of its own.
    if (auto* license = m_licenseButton.Get())
        m_disposable->Add(license->OnSubmit().Subscribe([this](UI::SelectableUIBase* const&) {
            if (!m_isOpenLicense) OpenLicenseWindow();
        }));
    if (auto* privacy = m_privacyPolicyButton.Get())
        m_disposable->Add(privacy->OnSubmit().Subscribe([this](UI::SelectableUIBase* const&) {
            if (!m_isOpenLicense) OnClickURL();
        }));
    if (m_isShowLanguageSelector)
        if (auto* dropdown = m_languageDropdown.Get())
            m_disposable->Add(dropdown->ShowDropdownListObservable().Subscribe([this](UI::SelectableMeshDropdown* const&) {
                SwitchInputLanguageTask(m_languageDropdown).Forget();
            }));
    // Everything below binds keys of the menu's action map, which exists only when Open found an
    // input system.
    if (!m_actionMapScope) return;
    const auto& actions = m_actionMapScope->ActionGroup();
    Engine::Handle<SettingUIGroup> handle(group);
    // Repeats while the direction is held, so that the focus keeps walking. The licence check here
    // and in the handlers below stops the keys from working the rows behind the open notices.
    if (auto* select = actions.Select())
        m_disposable->Add(InputManagement::InputActionExtensions::OnRepeatReadValueAsObservable<Engine::Vector2>(
                              *select, [](const Engine::Vector2& v) { return InputManagement::InputPredicateUtility::NotZeroValue(v); })
                              .Subscribe([this, handle](const Engine::Vector2& v) {
                                  if (auto* g = handle.Get(); g && !m_isOpenLicense) g->OnInputSelected(v);
                              }));
    if (auto* submit = actions.Submit())
        m_disposable->Add(InputManagement::InputActionExtensions::OnStarted(*submit, [this, handle] {
            if (auto* g = handle.Get(); g && !m_isOpenLicense) g->Submit();
        }));
    // A shortcut for the Default button, sent through OnSubmit so that it plays the same sound and
    // obeys the same m_busy check as a press on the button itself.
    if (auto* start = actions.Start())
        m_disposable->Add(InputManagement::InputActionExtensions::OnStarted(*start, [this] {
            if (!m_isOpenLicense) OnSubmit(Button(Role::Default));
        }));
    if (auto* north = actions.North())
        m_disposable->Add(InputManagement::InputActionExtensions::OnStarted(*north, [this] {
            if (!m_isOpenLicense) OpenLicenseWindow();
        }));
    // Cancel is deliberately not blocked by an open licence window, because OnCancelTask closes
    // that window first. m_canCloseWindow is off while the language list is closing, so the press
    // that folds the list does not leave the menu too.
    m_disposable->Add(actions.CancelOnStarted([this] {
        if (m_canCloseWindow) OnCancel();
    }));
    // Selections made with the mouse are left out: scrolling on them would move the rows away
    // under the pointer.
    m_disposable->Add(group->AnySelectedExcludingMouse().Subscribe([this](UI::SelectableUIBase* const& ui) {
        if (!m_isOpenLicense && m_isScrollUI) OnScroll(ui);
    }));
    if (auto* scroll = m_scrollView.Get())
        if (auto* vertical = actions.ScrollVertical()) {
            Engine::Handle<Engine::Ui::ScrollRect> weak(scroll);
            // Shared so that the handler owns it and it lives as long as the subscription. It
            // works on the scroll area, which is why the handler checks the weak handle before
            // each use.
            auto scroller = std::make_shared<UI::ScrollAreaScroller::VerticalScroller>(*scroll);
            m_disposable->Add(InputManagement::InputActionExtensions::OnReadValueAsObservable<float>(
                                  *vertical, InputManagement::InputPredicateUtility::NotZero<float>())
                                  .Subscribe([this, scroller, weak](const float& value) {
                                      auto* s = weak.Get();
                                      if (m_isOpenLicense || !s || !s->Vertical()) return;
                                      // Scrolling by hand takes over from a tween still running
                                      // towards the focused row.
                                      m_tween.Kill();
                                      scroller->Scroll(value);
                                  }));
        }
}

// Gives Left and Right to the slider that has just been selected. One slider at a time holds
// m_sliderDisposable, so selecting another replaces the earlier subscription, and selecting any
// other widget of the group ends it.
void SettingMenu::SetSliderInputHorizontal(VolumeSlider& slider) {
    if (m_sliderDisposable) m_sliderDisposable->Dispose();
    m_sliderDisposable = std::make_unique<Engine::CompositeDisposable>();
    if (!m_actionMapScope) return;
    auto* select = m_actionMapScope->ActionGroup().Select();
    if (!select) return;
    Engine::Handle<VolumeSlider> weak(&slider);
    // A purely vertical press moves the focus away, which ends this subscription; it changes no value.
    m_sliderDisposable->Add(InputManagement::InputActionExtensions::OnRepeatReadValueAsObservable<Engine::Vector2>(
                                *select, [](const Engine::Vector2& v) { return InputManagement::InputPredicateUtility::NotZeroValue(v); })
                                .Subscribe([this, weak](const Engine::Vector2& v) {
                                    auto* s = weak.Get();
                                    if (!s || m_isOpenLicense || v.x == 0.0f) return;
                                    s->MoveValue(v.x);
                                }));
    if (auto* group = m_group.Get()) {
        auto first = std::make_shared<bool>(true);
        m_sliderDisposable->Add(group->OnAnySelectedAsObservable().Subscribe([this, weak](UI::SelectableUIBase* const& ui) {
            // The slider's own selection may be reported on this stream as well, and without this
            // check it would end the subscription as soon as it began.
            if (ui == weak.Get()) return;
            // Disposed but not reset: this handler itself belongs to that composite. The object is
            // replaced at the next slider selection or removed by DisposeInput.
            if (m_sliderDisposable) m_sliderDisposable->Dispose();
        }));
    }
}

// A sound needs three things: a widget that implements ISettingUI, that widget's own consent, and
// the shared flag that is lowered while the menu sets values by itself.
void SettingMenu::PlaySE(UI::SelectableUIBase* ui) const {
    auto* setting = dynamic_cast<ISettingUI*>(ui);
    if (!setting || !setting->IsPlaySE() || !IsPlaySound()) return;
    SystemSE::Play(setting->SEKey());
}

void SettingMenu::OnSubmit(UI::SelectableUIBase* ui) {
    // Null comes from Button when a role is not found. m_busy covers the time in which a dialog or
    // the music window is awaited, when a second submit would start another one on top.
    if (!ui || !m_isOpened || m_busy) return;
    if (auto* setting = dynamic_cast<ISettingUI*>(ui)) {
        PlaySE(ui);
        // Records the last used widget of its row. The second toggle of a row yields 1, while a
        // slider or a button, which has no place in a toggle row, yields -1.
        if (auto* g = m_group.Get()) g->SetActiveIndex(setting->SettingID(), [&] {
                // The chosen toggle's position in its row.
                if (auto* toggle = dynamic_cast<SettingToggle*>(ui))
                    if (auto* row = FindToggleGroup(toggle->Setting()))
                        for (std::size_t i = 0; i < row->Widgets().size(); ++i)
                            if (row->Widgets()[i].Get() == ui) return static_cast<int>(i);
                return -1;
            }());
    }
    using P = SettingParameter;
    // A toggle changes only the working copy, so a new resolution or frame rate has no effect
    // until ReflectTask runs. Toggles are done here and do not reach the button roles below.
    if (auto* toggle = dynamic_cast<SettingToggle*>(ui)) {
        const int value = toggle->Type();
        switch (toggle->Setting()) {
            case SettingType::AutoTurnEnd: m_parameter.AutoTurnEnd = static_cast<P::AutoTurnEndType>(value); break;
            case SettingType::Vibration: m_parameter.Vibration = static_cast<P::VibrationType>(value); break;
            case SettingType::CardSkip: m_parameter.CardSkip = static_cast<P::CardSkipType>(value); break;
            case SettingType::Fps: m_parameter.Fps = static_cast<P::FpsType>(value); break;
            case SettingType::WindowResolution: m_parameter.WindowResolution = static_cast<Save::Parameter::ScreenSize>(value); break;
            case SettingType::WindowSize: m_parameter.WindowSize = static_cast<P::WindowSizeType>(value); break;
            case SettingType::BGMChangeEnable: m_parameter.BGMSetting = static_cast<P::BGMSettingType>(value); break;
            default: break;
        }
        return;
    }
    if (auto* button = dynamic_cast<SettingButton*>(ui)) {
        switch (button->ButtonRole()) {
            // Resets without asking, since so far only the working copy and the volumes change;
            // the question on leaving still decides whether they are kept.
            case Role::Default: ResetSetting(); break;
            case Role::Back: OnCancel(); break;
            case Role::GameExit: GameExitTask().Forget(); break;
            case Role::BgmWindow: RunBgmSettingsTask().Forget(); break;
            case Role::Restart: OnCancelNoAskTask().Forget(); break;
            case Role::License: OpenLicenseWindow(); break;
            case Role::PrivacyPolicy: break;  // its own subscription opens the page
            case Role::Plain: break;
        }
    }
}

void SettingMenu::OnClickURL() {
    if (!m_urlText.empty()) Dialog::PermissionDialog::OpenUrlInBrowser(m_urlText);
}

void SettingMenu::OnCancel() {
    // Checked before the task starts, so that a repeated cancel does not open a second dialog over
    // the first.
    if (!m_isOpened || m_busy) return;
    OnCancelTask().Forget();
}

Engine::Task<int> SettingMenu::Ask(const std::string& key) {
    co_return co_await SettingLayout::AskDialog(Services().askDialog, GetNode(), key);
}

Engine::Task<> SettingMenu::OnCancelTask() {
    // With the licence window open, cancel closes that window alone; the settings menu stays and
    // asks nothing.
    if (m_isOpenLicense) {
        co_await CloseLicenseWindowTask();
        co_return;
    }
    const bool apply = co_await CanModifyTask();
    if (apply) {
        // Awaited before Close, so the caller waiting in OpenAndWaitTask does not go on until the
        // new settings have been applied.
        co_await ReflectTask();
    } else {
        // The working copy is dropped; the volumes heard while editing go back to the saved ones.
        Sound::SoundPlayer::SetupVolume();
    }
    Close();
}

// Asks whether the changes are to be applied. The input dropped here is not restored, because
// OnCancelTask closes the menu after either answer.
Engine::Task<bool> SettingMenu::CanModifyTask() {
    DisposeInput();
    m_busy = true;
    int answer = -1;
    // A dialog that is cancelled or fails throws out of the await. The flag is cleared on that
    // path too, since OnSubmit and OnCancel refuse to work as long as it is set.
    try {
        answer = co_await Ask(Dialog::DialogKey::k_settingModifyConfirm);
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    // Index 1 applies the changes, and any other answer drops them. GameExitTask reads its own
    // dialog differently: there index 0 is the one that acts.
    co_return answer == 1;
}

// The message goes out last, so that a listener that reads the music settings on receiving it
// finds the new ones.
Engine::Task<> SettingMenu::ReflectTask() {
    co_await m_parameter.ReflectTask();
    SettingVolumeChanger::Instance().ReflectVolume();
    Engine::MessageBroker::Default().Publish(Sound::BgmSettingChangeData{});
}

void SettingMenu::ResetSetting() {
    auto& check = SettingCheckVolumePlayer::Instance();
    check.SetIsPlaySound(false);
    m_parameter.Reset();
    // SetSetting returns early on Invalid and would leave the row showing the choice from before
    // the reset, so a definite value is put in its place first.
    if (m_parameter.BGMSetting == SettingParameter::BGMSettingType::Invalid) m_parameter.BGMSetting = SettingParameter::BGMSettingType::On;
    SettingVolumeChanger::Instance().ResetVolume();
    // The default toggles, submitted as the player would, and the dropdown on the game language.
    for (const auto& handle : m_toggleGroups)
        if (auto* g = handle.Get()) SetSetting(*g);
    if (auto* dropdown = m_languageDropdown.Get()) dropdown->OnDefault();
    SetVolumeSliders();
    check.SetIsPlaySound(true);
}

// Leaves the input subscribed during the question and relies on m_busy to turn submits and cancel
// away. Any answer but 0 returns to the menu as it was.
Engine::Task<> SettingMenu::GameExitTask() {
    m_busy = true;
    int answer = -1;
    try {
        answer = co_await Ask(Dialog::DialogKey::k_homeQuitGameConfirm);
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    if (answer != 0) co_return;
    // A save still under way is allowed to finish, so that quitting does not cut it off.
    co_await Engine::WaitWhile([] { return Save::UserData::Instance().IsSavingRp().Value(); });
    // The menu's own callback goes before the one from the boot. If neither is set, nothing
    // happens and the menu stays open.
    if (auto& quit = Services().quitApplication) {
        quit();
    } else if (auto& boot = BootServices::Current().quitApplication) {
        boot();
    }
}

Engine::Task<> SettingMenu::OnCancelNoAskTask() {
    // Nothing is applied and no pending save is awaited. Records kept for encoding at the next flush
    // would be lost, though: the boot makes the save handler anew and reads the stored texts, so they
    // are written out now, at once.
    Save::UserData::Instance().FlushNow();
    if (auto& restart = Services().restart) {
        Close();
        restart();
        co_return;
    }
    // Every persistent object goes with the boot scene's load, this menu included, and is made anew.
    Engine::Scene persistent = Engine::Scenes::Persistent();
    // Persistent roots would survive a load in Single mode. Moved into the active scene, they are
    // unloaded together with it.
    for (auto* root : persistent.Roots()) Engine::Scenes::MoveToScene(*root, Engine::Scenes::Active());
    // Gives the engine a turn after the move, measured in unscaled time so that a paused or slowed
    // game does not affect it.
    co_await Engine::Delay(0.0f, Engine::TimeKind::Unscaled);
    Close();
    // Started and not awaited, because the load destroys this menu while it runs.
    Engine::Stowage::LoadSceneAsync(k_bootSceneKey, Engine::SceneMode::Single).Forget();
}

// Hands the input over to the music window and takes it back afterwards. m_busy is set as well, so
// that a submit or cancel arriving by another way does nothing meanwhile.
Engine::Task<> SettingMenu::RunBgmSettingsTask() {
    DisposeInput();
    m_busy = true;
    try {
        if (auto& open = Services().openBgmWindow) {
            co_await open();
        } else {
            co_await BgmSettingWindow::OpenAndCloseTask();
        }
    } catch (const Engine::OperationCanceledError&) {
        // A cancelled wait is passed on to the caller and the menu's input is not set up again;
        // the lines after the try block are skipped.
        m_busy = false;
        throw;
    } catch (const std::exception& e) {
        // Any other failure of the music window is logged and the menu carries on, so the player
        // gets the input back below.
        Engine::Log::Exception(e);
    }
    m_busy = false;
    auto& check = SettingCheckVolumePlayer::Instance();
    check.SetIsPlaySound(false);
    // The menu may have been closed during the wait, and a closed menu must not bind its keys
    // again.
    if (m_isOpened) SetSettingInput();
    check.SetIsPlaySound(true);
}

Engine::Task<> SettingMenu::SwitchInputLanguageTask(Engine::Handle<LanguageMeshDropdown> dropdown) {
    // The handle is a copy and so outlives the event that started this task. It is checked here
    // and again after each wait, as the layout can be destroyed in between.
    if (!dropdown) co_return;
    DisposeInput();
    SystemSE::Play(SystemSE::k_windowOpen);
    SystemSE::Play(SystemSE::k_decision);
    // The wheel and the scroll keys belong to the list while it shows.
    if (auto* scroll = m_scrollView.Get()) scroll->SetVertical(false);
    // A smaller set takes the place of the menu's subscriptions while the list shows: pointer
    // hover, Up and Down, submit and cancel. Submit and cancel now close the list instead of
    // acting on the menu.
    m_disposable = std::make_unique<Engine::CompositeDisposable>();
    // The pointer on an item highlights it as the keys do: the lit item is the one Enter takes.
    if (auto* list = dropdown->CachedMeshDropdown())
        m_disposable->Add(list->OnPointerEnterDropdownItemAsObservable().Subscribe([dropdown](const int& index) {
            auto* d = dropdown.Get();
            auto* mesh = d ? d->CachedMeshDropdown() : nullptr;
            // Entering the item that is already lit changes nothing and plays no sound.
            if (!mesh || index == mesh->SelectValue()) return;
            SystemSE::Play(SystemSE::k_select);
            mesh->SetSelectValue(index, true);
        }));
    if (m_actionMapScope) {
        const auto& actions = m_actionMapScope->ActionGroup();
        // Only the vertical part counts, so Left and Right do nothing in the list. The small
        // threshold also ignores a y that is zero but for rounding.
        if (auto* select = actions.Select())
            m_disposable->Add(InputManagement::InputActionExtensions::OnRepeatReadValueAsObservable<Engine::Vector2>(
                                  *select, [](const Engine::Vector2& v) { return std::abs(v.y) > 1e-6f; })
                                  .Subscribe([dropdown](const Engine::Vector2& v) {
                                      if (auto* d = dropdown.Get()) {
                                          SystemSE::Play(SystemSE::k_select);
                                          d->NextValue(v.y);
                                      }
                                  }));
        // Submit closes the list and takes the highlighted language; cancel, below, closes it and
        // keeps the earlier one.
        if (auto* submit = actions.Submit())
            m_disposable->Add(InputManagement::InputActionExtensions::OnStarted(*submit, [this, dropdown] {
                if (auto* d = dropdown.Get()) CloseLanguageList(*d, true);
            }));
        m_disposable->Add(actions.CancelOnStarted([this, dropdown] {
            if (auto* d = dropdown.Get()) CloseLanguageList(*d, false);
        }));
    }
    // Watches the list's state and not the key handlers, so the wait also ends when the list is
    // closed by the pointer or when the dropdown is destroyed.
    co_await Engine::WaitUntil([dropdown] {
        auto* d = dropdown.Get();
        return !d || d->ReadOnlyDropdownState().Value() != UI::DropdownState::Show;
    });
    auto& check = SettingCheckVolumePlayer::Instance();
    check.SetIsPlaySound(false);
    if (auto* scroll = m_scrollView.Get()) scroll->SetVertical(true);
    DisposeInput();
    // One frame without menu input, so that the press that closed the list does nothing more.
    co_await Engine::NextFrame();
    if (m_isOpened) SetSettingInput();
    check.SetIsPlaySound(true);
    if (auto* d = dropdown.Get()) {
        const int item = d->ItemValue();
        // Only the working copy takes the new language; like the other settings it is applied by
        // ReflectTask if the player agrees on leaving.
        if (item != static_cast<int>(m_parameter.GameLanguage)) m_parameter.GameLanguage = static_cast<App::Language::LanguageType>(item);
    }
    // Undoes the block set by CloseLanguageList, now that the frame without input has passed and
    // cancel may close the menu again.
    m_canCloseWindow = true;
}

// Drops the list's input first, so that a second press cannot close it twice. Hiding the list
// changes its state, which releases the wait in SwitchInputLanguageTask, and that task restores
// the menu's input and the flag cleared here.
void SettingMenu::CloseLanguageList(LanguageMeshDropdown& dropdown, bool isReflect) {
    DisposeInput();
    m_canCloseWindow = false;
    SystemSE::Play(isReflect ? SystemSE::k_decision : SystemSE::k_cancel);
    dropdown.HideDropdownList(isReflect, false);
}

void SettingMenu::OpenLicenseWindow() {
    // Both the button and the North key lead here, so a second request while the notices are open
    // is dropped, as is one that arrives after the menu has closed.
    if (m_isOpenLicense || !m_isOpened) return;
    OpenLicenseWindowTask().Forget();
}

// Builds the window hidden under MenuRoot and not under the layout, so OpenAndWaitTask has to
// destroy it separately. If the frame is gone, an error is logged, the handle stays empty and the
// opening task gives up.
void SettingMenu::LoadLicenseWindow() {
    auto* frame = m_menuRoot.Get();
    if (!frame) {
        Engine::Log::Error("ライセンスアセットの参照が設定されていません");
        return;
    }
    auto& window = SettingLayout::MakeWindowPanel(*frame, "LicenseWindow", {0, 0}, {1300, 900});
    SettingLayout::MakeLocalizedLabel(window, "Title", "Setting_License", {0, 410}, {800, 56}, 36);
    // One notice a line with an empty line after it: the content is as tall as the notices.
    const float contentHeight = 66.0f * static_cast<float>(LinkedLicenseEntries().size()) + 40.0f;
    // The height allows 66 units for each notice and 40 for the margins. Twenty notices make 1360
    // units, so 600 of them lie outside the 760 of the window and can be scrolled to.
    auto area = UI::TemplateLayout::MakeVerticalScrollArea("Notices", window, {0, -20}, {1200, 760}, contentHeight);
    auto& text = UI::TemplateLayout::MakeContentText("Text", *area.content, {0, -contentHeight / 2}, {1160, contentHeight}, 24);
    text.SetAlignment(Engine::Ui::TextAnchor::UpperLeft);
    text.SetText(GetLicenseText(LinkedLicenseEntries(), k_currentPlatform));
    window.SetActive(false);
    m_licenseWindow = Engine::Handle<SceneNode>(&window);
}

Engine::Task<> SettingMenu::OpenLicenseWindowTask() {
    // Built at the first request of an opening and reused after that, as closing the notices only
    // hides them.
    if (!m_licenseWindow) LoadLicenseWindow();
    auto* window = m_licenseWindow.Get();
    if (!window) co_return;
    // From here on the menu's handlers for moving, submitting and scrolling ignore their keys,
    // while cancel leads to CloseLicenseWindowTask.
    m_isOpenLicense = true;
    SystemSE::Play(SystemSE::k_windowOpen);
    window->SetActive(true);
    // Up and Down scroll the notices while the window is open.
    m_licenseDisposable = std::make_unique<Engine::CompositeDisposable>();
    if (m_actionMapScope) {
        // The scroll area is a child made by LoadLicenseWindow. Without it or without the select
        // action the window still opens, but the keys do not scroll it.
        auto* scroll = window->GetComponentInChildren<Engine::Ui::ScrollRect>();
        auto* select = m_actionMapScope->ActionGroup().Select();
        if (scroll && select)
            m_licenseDisposable->Add(UI::ScrollAreaExtensions::VerticalScroll(
                *scroll, InputManagement::InputActionExtensions::OnReadValueAsObservable<Engine::Vector2>(
                             *select, [](const Engine::Vector2& v) { return v.y != 0.0f; })
                             .Select([](const Engine::Vector2& v) { return v.y; })));
    }
    co_return;
}

Engine::Task<> SettingMenu::CloseLicenseWindowTask() {
    // Clearing the flag gives the keys back to the rows, whose subscriptions were kept all along.
    // Only the scrolling of the notices has to be disposed.
    m_isOpenLicense = false;
    if (m_licenseDisposable) m_licenseDisposable->Dispose();
    m_licenseDisposable.reset();
    SystemSE::Play(SystemSE::k_windowClose);
    if (auto* window = m_licenseWindow.Get()) window->SetActive(false);
    // The only coroutine keyword in this body; without it the function would not be a coroutine
    // and would have to return a task object itself.
    co_return;
}

// Covers a menu that is destroyed while still open, for instance with its scene. It releases what
// Close would have released; after a normal Close the handles here are already empty.
void SettingMenu::OnDestroy() {
    DisposeInput();
    if (m_actionMapScope) m_actionMapScope->Dispose();
    m_actionMapScope.reset();
    SettingCheckVolumePlayer::Instance().Dispose();
}

}  // namespace Zelt::App::Settings
