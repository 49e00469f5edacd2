#pragma once
// The pointer streams a widget offers its focus group; a hover handler's enter stream makes hovering
// select it.

#include "engine/rx/Observable.h"
#include "engine/ui/EventHandlers.h"

namespace Zelt::App::UI {

class SelectableUIBase;

class ISelectablePointerObservableHandler {
public:
    virtual ~ISelectablePointerObservableHandler() = default;
    virtual Engine::Observable<SelectableUIBase*> OnPointerEnter() = 0;
    virtual Engine::Observable<SelectableUIBase*> OnPointerDown() = 0;
};

class ISelectableHoverHandler : public ISelectablePointerObservableHandler,
                                public Engine::Ui::IPointerExitHandler {
public:
    using ISelectablePointerObservableHandler::OnPointerEnter;
    virtual bool HoverEnabled() const = 0;
    virtual void SetHoverEnabled(bool value) = 0;
};

}  // namespace Zelt::App::UI
