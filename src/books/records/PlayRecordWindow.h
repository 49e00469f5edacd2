#pragma once
// The run result window: the play record a run has just left, as the run status panel beside the tabbed
// detail, shown at the end of every run until the player dismisses it. Result mode (the run-end
// scenes) opens on the newest stored record; browse mode jumps in and out on a given record.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "books/records/PlayRecordView.h"
#include "core/input/InputActionGroup.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Selectable.h"
#include "run/status/PlayStatus.h"
#include "save/records/PlayRecordParameter.h"
#include "ui/common/TemplateLayout.h"
#include "ui/panels/AnimatableUI.h"

namespace Zelt::App::PlayRecord::Window {

class PlayRecordWindowView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "PlayRecord";
    static constexpr const char* k_animeStateShow = "show";
    static constexpr const char* k_animeStateShowIdle = "show_idle";
    static constexpr const char* k_animeStateHideIdle = "hide_idle";
    // Where a notice stands while the result is up: in the top band between the title's words and the
    // saving mark, above the detail's tabs (a commission's notice raised as the run ends is still out
    // when the window opens, and the run's end saves).
    static constexpr Engine::Vector2 k_noticePlacement{40.0f, 470.0f};

    struct SetupArgs {
        std::string m_charaName;
        std::string m_charaIcon;
        std::string m_styleName;
        std::string m_costumeName;
        std::string m_difficulty;
        int m_hp = 0;
        int m_maxHp = 0;
        int m_money = 0;
        std::string m_progressText;
        float m_time = 0.0f;
        std::vector<Record::CardRecord> m_cards;
        std::vector<Record::CharmPtr> m_charms;
        std::vector<Record::NodeType> m_nodes;
        std::vector<std::pair<std::string, int>> m_commissions;
        std::vector<Record::SpecialCardPtr> m_specialCards;
    };

    void Inject(Status::PlayStatusViewBase* status, Record::PlayRecordView* record);
    // guide: the key guide of the result mode, shown with the close button.
    void SetParts(UI::ClipPlayerShowHideControl* animation, Engine::Ui::Button* button, Engine::SceneNode* guide = nullptr);

    Engine::Observable<Engine::Unit> OnEnd() const { return m_subject.AsObservable(); }
    // The end stream fires one frame later (so that a caller subscribing right after the call hears it).
    void EndSoon();

    Engine::Task<> Setup(SetupArgs args, Record::PlayRecordView::TabType defaultTab);
    Engine::Task<> OpenForResultTask(SetupArgs args);
    void Exit();
    Engine::Task<> OpenForPlayRecordTask(SetupArgs args);
    Engine::Task<> CloseForPlayRecordTask();
    void BeginInputForPlayRecord();
    void EndInput();

    Record::PlayRecordView* RecordView() const { return m_record.Get(); }
    Status::PlayStatusViewBase* StatusView() const { return m_status.Get(); }
    Engine::Ui::Button* CloseButton() const { return m_button.Get(); }
    Engine::SceneNode* ResultGuide() const { return m_guide.Get(); }
    bool IsInputActive() const { return m_inputDisposable != nullptr; }

protected:
    void OnDestroy() override;

private:
    Engine::Handle<UI::ClipPlayerShowHideControl> m_animation;
    Engine::Handle<Engine::Ui::Button> m_button;
    Engine::Handle<Engine::SceneNode> m_guide;
    Engine::Handle<Record::PlayRecordView> m_record;
    Engine::Handle<Status::PlayStatusViewBase> m_status;
    Engine::Subject<Engine::Unit> m_subject;
    std::optional<InputManagement::InputActionGroup> m_actionGroup;
    std::unique_ptr<Engine::CompositeDisposable> m_inputDisposable;
};

class PlayRecordWindowPresenter {
public:
    explicit PlayRecordWindowPresenter(PlayRecordWindowView* view) : m_view(view) {}

    Engine::Observable<Engine::Unit> OnEnd() const;
    // Opens on the newest stored record without waiting. With no record stored, or when the window's
    // task fails (logged), the window ends at once so that the run-end scene can go on.
    void OpenForResult();
    static PlayRecordWindowView::SetupArgs CreateViewArgs(const Save::Parameter::PlayRecordData& record);
    Engine::Task<> OpenForPlayRecordTask(const Save::Parameter::PlayRecordData& record);
    Engine::Task<> CloseForPlayRecordTask();
    void BeginInputForPlayRecord();
    void EndInput();

private:
    Engine::Handle<PlayRecordWindowView> m_view;
};

// The run status panel on the screen's left margin, the detail beside it taking the rest of the width:
// the detail's card faces are read at the size that width gives them.
inline constexpr Engine::Vector2 k_statusPanelSize{580.0f, 820.0f};
inline constexpr Engine::Vector2 k_statusPanelPosition{-960.0f + UI::TemplateLayout::k_screenMargin + k_statusPanelSize.x / 2.0f, -10.0f};
inline constexpr float k_detailGap = 30.0f;
inline constexpr Engine::Vector2 k_detailSize{1920.0f - 2.0f * UI::TemplateLayout::k_screenMargin - k_statusPanelSize.x - k_detailGap, 790.0f};
// Level with the panel's top.
inline constexpr Engine::Vector2 k_detailPosition{960.0f - UI::TemplateLayout::k_screenMargin - k_detailSize.x / 2.0f,
                                                  k_statusPanelPosition.y + (k_statusPanelSize.y - k_detailSize.y) / 2.0f};

// The run status panel (icon, names, difficulty, HP, money, progress, time, date) at a place of parent.
Status::PlayStatusView& BuildPlayStatusPanel(Engine::SceneNode& parent, Engine::Vector2 at = k_statusPanelPosition);

// The window's object template (hidden until opened), under a stretched root of a canvas.
PlayRecordWindowView& BuildPlayRecordWindow(Engine::SceneNode& root);

}  // namespace Zelt::App::PlayRecord::Window
