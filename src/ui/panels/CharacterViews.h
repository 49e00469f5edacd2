#pragma once
// SimpleCharacterView shows one character model instantiated by address; CharacterOperationAreaView
// tells whether a press on the character's area is in progress.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/EventHandlers.h"

namespace Zelt::App::Common::Character {

class SimpleCharacterView : public Engine::Component {
public:
    // The same address again keeps the model and its position.
    Engine::Task<> SetupTask(std::string address, Engine::Vector3 position);
    // SetupTask for a scene's start: a model that cannot be made is logged as the owner's warning and
    // the scene goes on without it.
    Engine::Task<> TrySetupTask(std::string address, std::string owner);
    void ClearCharacter();
    Engine::SceneNode* CharacterInstance() const { return m_characterInstance.Get(); }
    Engine::Animator* Animator() const { return m_animator.Get(); }

private:
    Engine::Handle<Engine::SceneNode> m_characterInstance;
    Engine::Handle<Engine::Animator> m_animator;
    std::string m_charaAddress;
};

class CharacterOperationAreaView : public Engine::Component,
                                   public Engine::Ui::IPointerDownHandler,
                                   public Engine::Ui::IPointerUpHandler {
public:
    bool IsClickArea() const { return m_isClickArea; }
    void OnPointerDown(Engine::Ui::PointerEvent&) override { m_isClickArea = true; }
    void OnPointerUp(Engine::Ui::PointerEvent&) override { m_isClickArea = false; }

private:
    bool m_isClickArea = false;
};

}  // namespace Zelt::App::Common::Character
