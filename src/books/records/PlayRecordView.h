#pragma once
// The tabbed detail of one finished run: the deck's cards, the charms, the map nodes passed (the
// result node last), the commissions achieved and the special cards used, each tab a scrolling list.
// Its owner fills it, shows it and turns its input on and off; the view never ends a flow.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/input/InputActionGroup.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "save/records/CharmData.h"
#include "save/records/MapParameter.h"
#include "save/records/PlayRecordParameter.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::PlayRecord::Record {

using CardRecord = Save::Parameter::PlayRecordData::CardRecord;
using NodeType = Save::Parameter::MapParameter::NodeType;
using CharmPtr = std::shared_ptr<Save::Parameter::CharmData>;
using SpecialCardPtr = std::shared_ptr<Save::Parameter::SpecialCardData>;

// Rows that fill themselves; IsSetupCompleted is false while a row loads and true once it is done,
// whether it succeeded, failed or was cancelled.
class PlayRecordRowItem : public Engine::Component {
public:
    bool IsSetupCompleted() const { return m_isSetupCompleted; }

protected:
    bool m_isSetupCompleted = true;
};

class PlayRecordCardsItem final : public PlayRecordRowItem {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_perRow = 4;
    void SetFaces(std::vector<UI::CommonCardUIImage*> faces);
    Engine::Task<> SetupTask(std::vector<CardRecord> cards);
    int ShownFaces() const;

protected:
    void OnDestroy() override { m_cts.reset(); }

private:
    std::vector<Engine::Handle<UI::CommonCardUIImage>> m_cardUIImageList;
    std::shared_ptr<Engine::CancellationTokenSource> m_cts;
};

class PlayRecordSPCardsItem final : public PlayRecordRowItem {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_perRow = 5;
    void SetFaces(std::vector<UI::CommonSpecialCardUIImage*> faces);
    Engine::Task<> SetupTask(std::vector<SpecialCardPtr> cards);
    int ShownFaces() const;

protected:
    void OnDestroy() override { m_cts.reset(); }

private:
    std::vector<Engine::Handle<UI::CommonSpecialCardUIImage>> m_spCardUIImageList;
    std::shared_ptr<Engine::CancellationTokenSource> m_cts;
};

class PlayRecordCharmItem : public PlayRecordRowItem {
public:
    static constexpr bool kCloneable = false;
    void SetParts(UI::CommonCharmUIImage* icon, Engine::Ui::Text* name, Engine::SceneNode* equipMarker);
    // A charm without a master row, or whose icon fails, still completes its row.
    virtual Engine::Task<> SetupTask(CharmPtr charm);
    std::string Name() const { return m_charmName ? m_charmName->GetText() : std::string(); }
    bool IsEquipShown() const { return m_equipObject && m_equipObject->ActiveSelf(); }
    const CharmPtr& Charm() const { return m_charm; }

private:
    CharmPtr m_charm;
    Engine::Handle<UI::CommonCharmUIImage> m_commonCharmUIImage;
    Engine::Handle<Engine::Ui::Text> m_charmName;
    Engine::Handle<Engine::SceneNode> m_equipObject;
};

class PlayRecordNodeListItem final : public PlayRecordRowItem {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_perRow = 6;
    void SetRoots(std::vector<Engine::SceneNode*> roots);
    Engine::Task<> SetupTask(std::vector<NodeType> nodes);
    int ShownNodes() const;

private:
    std::vector<Engine::Handle<Engine::SceneNode>> m_nodeRoots;
};

class PlayRecordCommissionListItem final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetText(Engine::Ui::Text* text) { m_titleText = text; }
    void Setup(const std::string& title);

private:
    Engine::Handle<Engine::Ui::Text> m_titleText;
};

class PlayRecordView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    enum class TabType { Default = 0, Cards = 1, Charms = 2, Nodes = 3, Commissions = 4, SpecialCards = 5 };

    struct SetupArgs {
        const InputManagement::InputActionGroup* m_input = nullptr;
        std::vector<CardRecord> m_cards;
        std::vector<CharmPtr> m_charms;
        std::vector<NodeType> m_nodes;
        std::vector<std::pair<std::string, int>> m_commissions;
        std::vector<SpecialCardPtr> m_SpecialCards;
        TabType m_defaultTab = TabType::Cards;
    };

    struct ItemSizeInfo {
        float ItemSize = 0.0f;
        float Top = 0.0f;
        float Bottom = 0.0f;
        float Space = 0.0f;
    };

    // One tab: its button (with a "Selected" look), the object that holds its list, the list.
    struct TabSet {
        TabType m_tab = TabType::Default;
        Engine::Ui::Button* m_button = nullptr;
        Engine::Ui::Image* m_selectedMark = nullptr;
        Engine::SceneNode* m_scrollRoot = nullptr;
        Engine::Ui::ScrollRect* m_scroll = nullptr;
        Engine::SceneNode* m_content = nullptr;
    };

    // The row rules, also used by the tests.
    template <class T>
    static std::vector<std::vector<T>> CutRows(const std::vector<T>& items, std::size_t perRow) {
        std::vector<std::vector<T>> rows;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i % perRow == 0) rows.emplace_back();
            rows.back().push_back(items[i]);
        }
        return rows;
    }
    // Equipped charms first, then the others, each group in stored order.
    static std::vector<CharmPtr> OrderCharms(const std::vector<CharmPtr>& charms);
    // The normalized vertical position one step up (value > 0) or down (value < 0) from the content's
    // position y, clamped to 0..1; value 0 (or no room to scroll) gives no position.
    static std::optional<float> StepScrollPosition(float value, float y, float viewport, float content,
                                                   const ItemSizeInfo& size);

    void SetParts(std::vector<TabSet> tabSets, Engine::SceneNode* spCardEmptyObject);

    Engine::Task<> Setup(SetupArgs args);
    void StartInput();
    void EndInput();
    int GetTabIdxByTabType(TabType type) const;
    void ChangeTab(int index);
    void OnTabLeft();
    void OnTabRight();
    void OnClickTab(TabType type);
    void OnStepScroll(float value);

    int TabIndex() const { return m_tabIdx; }
    TabType CurrentTab() const;
    int TabCount() const { return static_cast<int>(m_tabSets.size()); }
    const TabSet* Tab(TabType type) const;
    // The row objects of a tab's list, in order.
    std::vector<Engine::SceneNode*> Rows(TabType type) const;
    bool IsSpecialCardEmptyShown() const { return m_spCarEmptyObject && m_spCarEmptyObject->ActiveSelf(); }
    const ItemSizeInfo& SizeInfo(int index) const { return m_itemSizeInfos.at(static_cast<std::size_t>(index)); }

protected:
    void OnDestroy() override { EndInput(); }

private:
    Engine::Task<> FillTab(const TabSet& set);
    void SelectTab(int index, bool withSound);
    void UnselectTab(int index);
    template <class Row>
    Engine::Task<> WaitRows(const TabSet& set);

    std::vector<TabSet> m_tabSets;
    Engine::Handle<Engine::SceneNode> m_spCarEmptyObject;
    SetupArgs m_args;
    int m_tabIdx = 0;
    std::unique_ptr<Engine::CompositeDisposable> m_inputDisposable;
    std::vector<UI::ScrollAreaScroller::VerticalScroller> m_scrollers;
    std::vector<ItemSizeInfo> m_itemSizeInfos;
};

// The view's object template: tabs across the top, one list per tab, the empty marker.
PlayRecordView& BuildPlayRecordView(Engine::SceneNode& root, Engine::Vector2 size);

}  // namespace Zelt::App::PlayRecord::Record
