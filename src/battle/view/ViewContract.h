#pragma once
// How battle views meet the model: they get the battle context once, subscribe to the actions'
// streams, and complete every handle they receive; views of combatants and hand cards are published
// by GUID on the message broker so that other views can find them.

#include <cstdint>
#include <memory>
#include <string>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/IBattlePresentation.h"
#include "battle/tokens/IToken.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/runtime/Errors.h"
#include "engine/task/Task.h"
#include "save/records/BattleParameter.h"

namespace Zelt::Engine {
class SceneNode;
}

namespace Zelt::App::Battle::View::Helper {

class IViewInitializable {
public:
    virtual ~IViewInitializable() = default;
    // Once per battle, before any combatant spawns and before the first model step.
    virtual void Setup(IManageableBattleAction& manageable) = 0;
};

// The run's reward panel as the battle's reward view uses it: made under a node, filled with the won
// battle's drawn rewards, opened, waited on and closed; dropping the handle removes it. The run
// installs its maker (RewardPanels::SetMaker); without one the reward step ends at once.
class IRewardPanel {
public:
    virtual ~IRewardPanel() = default;
    virtual Engine::Task<> OpenTask() = 0;
    virtual Engine::Task<> WaitNextButtonSubmitTask() = 0;
    virtual Engine::Task<> CloseTask() = 0;
};

class IRewardPanelMaker {
public:
    virtual ~IRewardPanelMaker() = default;
    // A hidden panel under parent with the title key and, when there is one, the pack's rewards.
    virtual std::unique_ptr<IRewardPanel> Make(Engine::SceneNode& parent, const std::string& titleKey,
                                               const std::shared_ptr<Save::Parameter::DrawnRewardPackData>& pack) = 0;
};

struct RewardPanels {
    static void SetMaker(std::shared_ptr<IRewardPanelMaker> maker) { Maker() = std::move(maker); }
    static std::shared_ptr<IRewardPanelMaker>& Maker() {
        static std::shared_ptr<IRewardPanelMaker> maker;
        return maker;
    }
};

class IViewBattleDisconnector {
public:
    virtual ~IViewBattleDisconnector() = default;
    virtual void DisconnectBattle() = 0;
};

enum class CollectionReactionType : std::int32_t { Invalid = 0, Add = 1, Removed = 2 };

class IPublishView {
public:
    virtual ~IPublishView() = default;
    virtual void SetMessage(CollectionReactionType messageType) = 0;
};

class ISubscribeView {
public:
    virtual ~ISubscribeView() = default;
    virtual CollectionReactionType Message() const = 0;
};

class IManageableView : public IManageable, public IPublishView, public ISubscribeView {};

// Whether a HUD part of kind selfHUDType reacts to a request: it must be active, and the request's
// kinds must share a bit with its own.
inline bool ShouldHUDChange(const HUDChangeData& data, HUDType selfHUDType, bool isActiveAndEnabled) {
    return isActiveAndEnabled && BattleEnumExtensions::HasHUDType(data.HUDType(), selfHUDType);
}

// The registry of views of type T (a view type that implements IManageableView) by battle GUID. A
// publisher owns the views it registers; subscribers mirror it through broker messages of type T*.
template <class T>
class ManagedView {
public:
    struct Message {
        T* view;
    };

    class ViewContainerBase : public IViewInitializable {
    public:
        const Engine::ReactiveDictionary<std::string, T*>& ViewsRP() const { return Views; }
        bool TryGetView(const std::string& guid, T*& resultView) const {
            resultView = nullptr;
            if (Views.Count() == 0) return false;
            return Views.TryGetValue(guid, resultView);
        }
        Engine::CompositeDisposable& Disposables() { return m_disposables; }
        ~ViewContainerBase() override { m_disposables.Dispose(); }

    protected:
        virtual void SetupView(IManageableBattleAction& manageable) = 0;
        Engine::ReactiveDictionary<std::string, T*> Views;
        Engine::CompositeDisposable m_disposables;
    };

    class Publisher : public ViewContainerBase {
    public:
        void Setup(IManageableBattleAction& manageable) override {
            this->m_disposables.Add(this->Views.ObserveAdd().Subscribe(
                [](const auto& e) { Publish(e.value, CollectionReactionType::Add); }));
            this->m_disposables.Add(this->Views.ObserveRemove().Subscribe(
                [](const auto& e) { Publish(e.value, CollectionReactionType::Removed); }));
            this->SetupView(manageable);
        }
        static void Publish(T* view, CollectionReactionType messageType) {
            view->SetMessage(messageType);
            Engine::MessageBroker::Default().Publish(Message{view});
        }
        void Register(T* view) { this->Views.Add(view->Guid(), view); }
        void Unregister(const std::string& guid) { this->Views.Remove(guid); }
    };

    class Subscriber : public ViewContainerBase {
    public:
        void Setup(IManageableBattleAction& manageable) override {
            this->m_disposables.Add(Engine::MessageBroker::Default().Receive<Message>().Subscribe([this](const Message& m) {
                switch (m.view->Message()) {
                    case CollectionReactionType::Add: OnAddView(m.view); break;
                    case CollectionReactionType::Removed: OnRemovedView(m.view); break;
                    default: throw Engine::ArgumentOutOfRangeError("Message");
                }
            }));
            this->SetupView(manageable);
        }

    protected:
        virtual void OnAddView(T* view) { this->Views.Add(view->Guid(), view); }
        virtual void OnRemovedView(T* view) { this->Views.Remove(view->Guid()); }
    };
};

}  // namespace Zelt::App::Battle::View::Helper
