#pragma once
// The character book ("CharacterBook"): the icon grid of the character book's rows, the profile of the
// focused one, and the stage that shows its flat stand-in model, turned by the stick or a drag and
// acting on submit; the presenter runs them under the action map "Book" and goes back to the home's
// history menu.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "books/model/BookModels.h"
#include "books/screens/BookScreenKit.h"
#include "engine/runtime/Random.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "ui/panels/CharacterViews.h"

namespace Zelt::App::Book {

class CharaIconUI : public BookEntryUI {
public:
    void Setup(BookCharaData data);
    const BookCharaData& CharaData() const { return m_data; }

private:
    BookCharaData m_data;
};

class CharaIconListView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(BookGridArea area, UI::SelectableUIGroup* group);
    void Setup(std::vector<BookCharaData> entries);
    UI::SelectableUIGroup* SelectableUIGroup() const { return m_group.Get(); }
    Engine::Ui::ScrollRect* ScrollArea() const { return m_area.scroll; }
    const std::vector<Engine::Handle<CharaIconUI>>& Entries() const { return m_entries; }
    CharaIconUI* SelectChara() const { return m_selectChara.Get(); }
    void SetSelectChara(CharaIconUI* ui) { m_selectChara = ui; }

private:
    BookGridArea m_area;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    std::vector<Engine::Handle<CharaIconUI>> m_entries;
    Engine::Handle<CharaIconUI> m_selectChara;
};

class CharaDetailView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    struct Parts {
        Engine::SceneNode* root = nullptr;
        Engine::Ui::Text* name = nullptr;
        Engine::Ui::Text* description = nullptr;
        Engine::Ui::Text* cvName = nullptr;
        Engine::Ui::Text* birthday = nullptr;
        Engine::Ui::Text* category = nullptr;
        Engine::SceneNode* cvRoot = nullptr;
        Engine::SceneNode* birthdayRoot = nullptr;
        Engine::SceneNode* categoryRoot = nullptr;
    };
    void SetParts(const Parts& parts);
    // A locked entry hides the panel and changes nothing else.
    void Setup(const BookCharaData& data);
    bool IsShown() const;
    std::string NameText() const;
    bool IsCVShown() const;
    bool IsBirthdayShown() const;
    bool IsCategoryShown() const;

private:
    Engine::Handle<Engine::SceneNode> m_root, m_cvRoot, m_birthdayRoot, m_categoryRoot;
    Engine::Handle<Engine::Ui::Text> m_name, m_description, m_cvName, m_birthday, m_category;
};

// The model stage: one flat stand-in model at a time (a picture of the row's model address) under a
// camera pivot and a light pivot that circle it.
class BookCharacterView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // Loads the model's picture by address into the image; by default through the keyed asset system.
    using ModelLoad = std::function<Engine::Task<>(Engine::Ui::Image& image, std::string address, Engine::CancellationToken ct)>;

    void SetParts(Engine::SceneNode* stage, Engine::SceneNode* charaCamera, Engine::SceneNode* charaLight, Engine::Ui::Text* action);
    void SetModelLoad(ModelLoad load) { m_modelLoad = std::move(load); }
    void SetRotateSpeed(float speed) { m_rotateSpeed = speed; }
    void SetRandom(Engine::IGameRandom* random) { m_random = random; }

    Engine::Task<> SetupTask(BookCharaData data);
    void Operation(float x, float y);
    // Plays one of the row's actions; the sound effect cue and voice go through the hooks.
    void DoAction(const std::function<void(const std::string&)>& playSE, const std::function<void(const std::string&)>& playVoice);

    Engine::SceneNode* CharacterInstance() const { return m_characterInstance.Get(); }
    const std::string& ShownID() const { return m_shownID; }
    bool IsLoading() const { return m_isLoading; }
    float RigAngle() const { return m_rigAngle; }
    const std::string& LastAction() const { return m_lastAction; }
    int ModelsMade() const { return m_modelsMade; }

protected:
    void OnDestroy() override;

private:
    void ApplyRig();

    Engine::Handle<Engine::SceneNode> m_stage, m_charaCamera, m_charaLight, m_characterInstance;
    Engine::Handle<Engine::Ui::Text> m_action;
    std::shared_ptr<Engine::CancellationTokenSource> m_cts;
    ModelLoad m_modelLoad;
    Engine::IGameRandom* m_random = nullptr;
    std::string m_shownID;
    std::string m_actionGroup;
    std::string m_lastAction;
    float m_rotateSpeed = 100.0f;
    float m_rigAngle = 0.0f;
    bool m_isUnlocked = false;
    bool m_isLoading = false;
    int m_modelsMade = 0;
};

struct CharaBookViews {
    CharaIconListView* list = nullptr;
    CharaDetailView* detail = nullptr;
    BookCharacterView* character = nullptr;
    Common::Character::CharacterOperationAreaView* operationArea = nullptr;
};
CharaBookViews BuildCharaBookViews(Engine::SceneNode& canvas);

class CharaBookPresenter : public BookPresenterBase {
public:
    static constexpr const char* k_actionMapName = "Book";

    CharaBookPresenter(CharaBookViews views, BookServices services);
    ~CharaBookPresenter();
    Engine::Task<> StartTask();
    void StartInput();
    void OnSelect(UI::SelectableUIBase* ui);
    // A pointer drag in screen pixels, measured on the base screen height.
    void OnMouseDrag(Engine::Vector2 drag, float screenHeight);
    void OnCancelButton();
    void Dispose() { m_compositeDisposable.Dispose(); }

private:
    Engine::Handle<CharaIconListView> m_list;
    Engine::Handle<CharaDetailView> m_detail;
    Engine::Handle<BookCharacterView> m_character;
    Engine::Handle<Common::Character::CharacterOperationAreaView> m_area;
    CharaBookModel m_model;
};

void RegisterCharaBookScene();

}  // namespace Zelt::App::Book
