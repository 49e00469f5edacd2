#include "ui/dialog/DialogTemplates.h"

#include "engine/assets/Stowage.h"
#include "engine/scene/Find.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "core/text/TextTable.h"
#include "ui/common/DisabledLook.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/LocalizedUiText.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Dialog::DialogTemplates {

using namespace Engine;

namespace {

using UI::TemplateLayout::Place;
using UI::TemplateLayout::Stretch;

// Dialog texts wrap inside their rectangles.
Ui::Text& Wrapped(Ui::Text& text, Ui::TextAnchor alignment = Ui::TextAnchor::UpperLeft) {
    text.SetAlignment(alignment);
    text.SetWrapping(true);
    return text;
}

Ui::Text& MakeText(const std::string& name, SceneNode& parent, Vector2 position, Vector2 size, float fontSize,
                   Ui::TextAnchor alignment = Ui::TextAnchor::UpperLeft) {
    return Wrapped(UI::TemplateLayout::MakeText(name, parent, position, size, fontSize), alignment);
}

constexpr Color k_buttonColor{0.22f, 0.38f, 0.66f, 1.0f};

DialogSelectableButton& MakeButton(const std::string& name, SceneNode& parent, Vector2 position) {
    SceneNode& node = Place(SceneNode::CreateUi(name, &parent), position, {260, 80});
    node.AddComponent<Ui::Image>().SetColor(k_buttonColor);
    node.AddComponent<UI::FocusHighlight>(k_buttonColor, UI::k_focusFrameColor);
    node.AddComponent<Ui::Button>();
    auto& button = node.AddComponent<DialogSelectableButton>();
    button.BindText(&MakeText("Text", node, {0, 0}, {240, 60}, 32, Ui::TextAnchor::MiddleCenter));
    return button;
}

// Between the title's box and the message, and between the message and the buttons.
constexpr float k_messageGap = 12.0f;
// How far the consent dialog stands above the screen's centre.
constexpr float k_permissionRaise = 130.0f;

struct Layout {
    Vector2 size;
    int slots;
    bool scroll;
    // A dark veil over the screen round the panel while it shows.
    bool veil = true;
};

// Far larger than any screen: the dialog's node may stand under a rectangle smaller than the screen.
constexpr float k_veilSize = 16384.0f;

// A dialog node (always active, holding the component and its focus group) with a hidden panel.
template <class TDialog>
TDialog& BuildDialog(SceneNode& node, const Layout& layout) {
    Stretch(node);
    SceneNode& root = Place(SceneNode::CreateUi("Root", &node), {0, 0}, layout.size);
    // Opaque: what lies under a dialog (the in-run menu, a window) must not read through it.
    const Color plateColor{0.1f, 0.1f, 0.15f, 1.0f};
    root.AddComponent<Ui::Image>().SetColor(plateColor);
    if (layout.veil) {
        // The screen it asks over (the settings' rows, a window) recedes, so that what runs on under the
        // panel's edge reads as behind it, and takes no click while the dialog waits: it is modal for the
        // pointer as for the keys. The veil is the panel's first child, so a plate of the panel's own look
        // comes back over it.
        SceneNode& veil = Place(SceneNode::CreateUi("Veil", &root), {0, 0}, {k_veilSize, k_veilSize});
        auto& dim = veil.AddComponent<Ui::Image>();
        dim.SetColor(Color{0.0f, 0.0f, 0.0f, 0.6f});
        Stretch(SceneNode::CreateUi("Plate", &root)).AddComponent<Ui::Image>().SetColor(plateColor);
    }
    DialogParts parts;
    parts.root = &root;
    parts.titleText = &MakeText("Title", root, {0, layout.size.y * 0.5f - 60}, {layout.size.x - 80, 70}, 40);
    // The message starts a gap below the title's box and ends above the buttons, in every size: placed
    // at one height for all, it hugged the title of the small dialog.
    const float messageTop = layout.size.y * 0.5f - 60 - 35 - k_messageGap;
    const float messageBottom = -layout.size.y * 0.5f + 70 + 40 + k_messageGap;
    const Vector2 messageCentre{0, (messageTop + messageBottom) * 0.5f};
    const float messageHeight = messageTop - messageBottom;
    if (layout.scroll) {
        auto area = UI::TemplateLayout::MakeVerticalScrollArea("ScrollArea", root, messageCentre, {layout.size.x - 80, messageHeight}, 600);
        parts.messageText =
            &Wrapped(UI::TemplateLayout::MakeContentText("Message", *area.content, {0, -300}, {layout.size.x - 100, 600}, 30));
        parts.scrollArea = area.scroll;
    } else {
        parts.messageText = &MakeText("Message", root, messageCentre, {layout.size.x - 80, messageHeight}, 30);
    }
    std::vector<UI::SelectableUIBase*> list;
    const float pitch = 300.0f;
    const float first = -pitch * static_cast<float>(layout.slots - 1) * 0.5f;
    for (int i = 0; i < layout.slots; ++i) {
        auto& button = MakeButton("Button" + std::to_string(i), root,
                                  {first + pitch * static_cast<float>(i), -layout.size.y * 0.5f + 70});
        parts.buttons.push_back(&button);
        list.push_back(&button);
    }
    // Left and right walk the slots in display order.
    for (std::size_t i = 0; i + 1 < parts.buttons.size(); ++i) {
        parts.buttons[i]->SetRight(parts.buttons[i + 1]);
        parts.buttons[i + 1]->SetLeft(parts.buttons[i]);
    }
    SceneNode& cancel = Place(SceneNode::CreateUi("CancelButton", &root),
                              {layout.size.x * 0.5f - 40, layout.size.y * 0.5f - 40}, {60, 60});
    cancel.AddComponent<Ui::Image>().SetColor(k_buttonColor);
    MakeText("Text", cancel, {0, 0}, {60, 60}, 40, Ui::TextAnchor::MiddleCenter).SetText("×");
    parts.cancelButton = &cancel.AddComponent<Ui::Button>();
    parts.cancelButton->SetEnabled(false);
    parts.cancelButton->SetSelectsOnPress(false);
    UI::DisabledLook::Apply(cancel, false);
    auto& group = node.AddComponent<Home::SelectableUIGroupSystemDialog>();
    group.SetLayoutList(list);
    parts.selectableUIGroup = &group;
    auto& dialog = node.AddComponent<TDialog>();
    dialog.SetParts(parts);
    root.SetActive(false);
    return dialog;
}

SceneNode& MakeCanvas(SceneNode& root) {
    Stretch(root);
    root.AddComponent<Ui::Canvas>().SetSortingOrder(k_dialogSortingOrder);
    return root;
}

}  // namespace

DialogManager& BuildDialogManager(SceneNode& root) {
    // Components wake once the whole tree stands, as when the template is instantiated.
    LifecycleBatch batch;
    MakeCanvas(root);
    auto& normal = BuildDialog<SystemDialog>(SceneNode::CreateUi("SystemDialog", &root), {{900, 520}, 3, false});
    auto& mini = BuildDialog<SystemDialog>(SceneNode::CreateUi("MiniSystemDialog", &root), {{700, 400}, 2, false});
    auto& scroll = BuildDialog<SystemDialog>(SceneNode::CreateUi("ScrollSystemDialog", &root), {{900, 600}, 3, true});
    auto& large = BuildDialog<SystemDialog>(SceneNode::CreateUi("LargeSystemDialog", &root), {{1400, 800}, 3, false});
    auto& manager = root.AddComponent<DialogManager>();
    manager.SetDialogs(&normal, &mini, &scroll, &large);
    return manager;
}

DialogManager& EnsureDialogManager(SceneNode& holder) {
    if (auto* live = DialogManager::TryInstance()) return *live;
    if (auto* loaded = FindFirst<DialogManager>(IncludeInactive::Yes)) return *loaded;
    // Under the holder's top node, not the holder itself: a dialog stands on the whole screen, never
    // within the rectangle of the button that asked for it.
    SceneNode* top = &holder;
    while (top->Parent()) top = top->Parent();
    SceneNode& root = SceneNode::CreateUi("DialogManager", top);
    auto& manager = BuildDialogManager(root);
    if (auto* canvas = root.GetComponent<Ui::Canvas>()) canvas->SetOverrideSorting(true);
    return manager;
}

PermissionDialog& BuildPermissionDialog(SceneNode& root) {
    LifecycleBatch batch;
    MakeCanvas(root);
    // No veil of the common kind: the consent lays its own below, which also keeps the title's clicks off.
    auto& dialog = BuildDialog<PermissionDialog>(SceneNode::CreateUi("PermissionDialog", &root), {{1200, 760}, 2, true, false});
    const auto setTexts = [](PermissionDialog& dialog) {
        dialog.Setup(TextTable::GetUIText("Permission_Title"), TextTable::GetUIText("Permission_Message"),
                     {DialogButtonData::DecideButton(TextTable::GetUIText("Permission_Agree")),
                      DialogButtonData::Create(TextTable::GetUIText("Permission_Disagree"), "", 1)});
        // The layout's buttons start without click sounds; the title flow never sets them.
        for (DialogSelectableButton* button : dialog.Buttons()) button->SetClickSE("");
    };
    setTexts(dialog);
    // The two pages the message names, opened from links under the message. The links are widgets of
    // the dialog's focus group, above the buttons, so keys and pads reach them as the pointer does.
    dialog.SetUrls(PermissionDialog::k_termsOfUseUrl, PermissionDialog::k_privacyPolicyUrl);
    SceneNode& panel = *dialog.Root();
    auto link = [&panel](const std::string& name, float x, const std::string& captionKey) -> UI::SelectableButtonHover& {
        SceneNode& node = Place(SceneNode::CreateUi(name, &panel), {x, -150}, {420, 56});
        constexpr Color k_linkColor{0.16f, 0.2f, 0.3f, 1.0f};
        node.AddComponent<Ui::Image>().SetColor(k_linkColor);
        // A ring round the link while it has the focus: the link keeps its own look, so its caption
        // stays readable.
        UI::AddFocusFrame(node, 5.0f, UI::k_focusFrameColor);
        Ui::Text& text = MakeText("Text", node, {0, 0}, {400, 50}, 28, Ui::TextAnchor::MiddleCenter);
        text.SetText(TextTable::GetUIText(captionKey));
        text.GetNode().AddComponent<UI::LocalizedUiText>(captionKey);
        text.SetColor(Color{0.55f, 0.78f, 1.0f, 1.0f});
        node.AddComponent<Ui::Button>();
        return node.AddComponent<UI::SelectableButtonHover>();
    };
    auto& terms = link("TermsLink", -230, "Permission_TermsLink");
    auto& privacy = link("PrivacyLink", 230, "Permission_PrivacyLink");
    // A language chosen in the title's settings, before the consent, is the one it asks in.
    root.AddComponent<UI::LanguageRefresh>([held = Engine::Handle<PermissionDialog>(&dialog), setTexts] {
        if (auto* live = held.Get()) setTexts(*live);
    });
    dialog.SetLinkButtons(terms.CachedButton(), privacy.CachedButton());
    const std::vector<DialogSelectableButton*> buttons = dialog.Buttons();
    terms.SetRight(&privacy);
    privacy.SetLeft(&terms);
    terms.SetDown(buttons.front());
    privacy.SetDown(buttons.back());
    buttons.front()->SetUp(&terms);
    buttons.back()->SetUp(&privacy);
    // The buttons keep their positions in the list (the first focus is the first button).
    std::vector<UI::SelectableUIBase*> list(buttons.begin(), buttons.end());
    list.push_back(&terms);
    list.push_back(&privacy);
    dialog.Group()->SetLayoutList(list);
    // The message scrolls above the links, not under them.
    for (int i = 0; i < panel.GetTransform().ChildCount(); ++i) {
        SceneNode& child = panel.GetTransform().GetChild(i).GetNode();
        if (child.Name() != "ScrollArea") continue;
        RectTransform& rect = *child.GetRectTransform();
        const float top = rect.AnchoredPosition().y + rect.SizeDelta().y * 0.5f;
        const float bottom = -150.0f + 28.0f + k_messageGap;
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, (top + bottom) * 0.5f});
        rect.SetSizeDelta({rect.SizeDelta().x, top - bottom});
    }
    // The dialog opens on the title's start: raised, its buttons stand clear of the title's start and
    // settings buttons, so that a double click on the start cannot agree unseen. The title behind it is
    // dimmed and takes no clicks: a panel's child drawn first covers the screen, and a plate of the
    // panel's own look comes back over it.
    panel.GetRectTransform()->SetAnchoredPosition({0, k_permissionRaise});
    SceneNode& dim = Place(SceneNode::CreateUi("Dim", &panel), {0, -k_permissionRaise}, {3840, 2160});
    dim.AddComponent<Ui::Image>().SetColor(Color{0.0f, 0.0f, 0.0f, 0.7f});
    SceneNode& plate = Stretch(SceneNode::CreateUi("Plate", &panel));
    plate.AddComponent<Ui::Image>().SetColor(panel.GetComponent<Ui::Image>()->GetColor());
    plate.GetTransform().SetAsFirstSibling();
    dim.GetTransform().SetAsFirstSibling();
    return dialog;
}

void Register() {
    if (Stowage::Locate<Template>(k_dialogManagerKey)) return;
    Stowage::RegisterTemplate(k_dialogManagerKey, [](SceneNode& root) { BuildDialogManager(root); });
    Stowage::RegisterTemplate(k_permissionDialogKey, [](SceneNode& root) { BuildPermissionDialog(root); });
}

}  // namespace Zelt::App::Dialog::DialogTemplates
