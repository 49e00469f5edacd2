/*
 * Switches scene nodes on and off to suit the controller type last reported by the input manager.
 * Awake hides the nodes and starts a task that waits for the manager and subscribes; each reported
 * type then reaches OnChangeUI of the derived class. The subscription lives in the component and
 * ends with OnDestroy.
 */
#include "sound_settings/settings/ButtonGuides.h"

#include "engine/task/Waits.h"

namespace Zelt::App::Settings {

using InputManagement::InputSystemManager;

namespace {

// Gives the index into m_roots for a controller type, so the order of the Root enum and of the
// array given to SetRoots must agree. XInput gives 2, so only the third root is shown; -1 equals
// no index and hides them all.
int RootOf(ControllerType type) {
    switch (type) {
        case ControllerType::DualShockController: return GuideButtonUIChanger::PlayStation5;
        case ControllerType::XInput: return GuideButtonUIChanger::Xbox;
        case ControllerType::SwitchController: return GuideButtonUIChanger::NintendoSwitch;
        case ControllerType::KeyboardAndMouse: return GuideButtonUIChanger::Pc;
        case ControllerType::SteamDeck: return GuideButtonUIChanger::SteamDeck;
        default: return -1;
    }
}

}  // namespace

void GuideButtonUIChanger::SetRoots(std::array<Engine::SceneNode*, 5> roots) {
    for (std::size_t i = 0; i < roots.size(); ++i) m_roots[i] = Engine::Handle<Engine::SceneNode>(roots[i]);
    // Roots set after following has begun stay hidden until the next type is reported.
    for (auto& root : m_roots)
        if (auto* node = root.Get()) node->SetActive(false);
}

Engine::Task<> ControllerTypeFollower::SetupTask() {
    co_await Engine::WaitUntil([] { return InputSystemManager::TryInstance() != nullptr; });
    m_subscription = InputSystemManager::TryInstance()->OnLatestControllerTypeRp().AsObservable().Subscribe(
        [this](ControllerType type) { OnChangeUI(type); });
}

void GuideButtonUIChanger::Awake() {
    for (auto& root : m_roots)
        if (auto* node = root.Get()) node->SetActive(false);
    StartFollowing();
}

void GuideButtonUIChanger::OnChangeUI(ControllerType type) {
    const int shown = RootOf(type);
    for (std::size_t i = 0; i < m_roots.size(); ++i)
        if (auto* node = m_roots[i].Get()) node->SetActive(static_cast<int>(i) == shown);
}

void GuideButtonUITextChanger::SetControllerOnlyUIs(std::vector<Engine::SceneNode*> nodes) {
    // Nodes of the previous list are dropped as they are; they are not hidden or shown here.
    m_controllerOnlyActiveUIs.clear();
    for (auto* node : nodes) {
        m_controllerOnlyActiveUIs.emplace_back(node);
        if (node) node->SetActive(false);
    }
}

void GuideButtonUITextChanger::Awake() {
    for (auto& ui : m_controllerOnlyActiveUIs)
        if (auto* node = ui.Get()) node->SetActive(false);
    // Without m_valid nothing subscribes, so the hints hidden above are not shown by this
    // component's own following.
    if (m_valid) StartFollowing();
}

void GuideButtonUITextChanger::OnChangeUI(ControllerType type) {
    // Unlike RootOf, a type with no icon set of its own still counts as a controller here.
    const bool show = type != ControllerType::KeyboardAndMouse;
    for (auto& ui : m_controllerOnlyActiveUIs)
        if (auto* node = ui.Get()) node->SetActive(show);
}

}  // namespace Zelt::App::Settings
