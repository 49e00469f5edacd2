#pragma once
// A widget whose keywords the commentary panel can explain: an anchor rectangle and a live list of
// commentary entries (glossary ID, GUID, optional name and text transforms).

#include <functional>
#include <string>
#include <vector>

#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/runtime/Guid.h"

namespace Zelt::Engine {
class RectTransform;
}

namespace Zelt::App::UI {

struct CommentaryEntry {
    using Transform = std::function<std::string(const std::string&)>;
    std::string glossaryID;
    Engine::Guid guid;
    Transform nameTransform;
    Transform descriptionTransform;
};

// The entries in order; additions are reported (removals and clears are not: the panel keeps its
// banners until the next binding).
class CommentaryEntryList {
public:
    const std::vector<CommentaryEntry>& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Add(CommentaryEntry entry) {
        m_items.push_back(std::move(entry));
        m_added.OnNext(m_items.back());
    }
    void Clear() { m_items.clear(); }
    Engine::Observable<CommentaryEntry> ObserveAdd() const { return m_added.AsObservable(); }

private:
    std::vector<CommentaryEntry> m_items;
    Engine::Subject<CommentaryEntry> m_added;
};

class ICommentableUI {
public:
    virtual ~ICommentableUI() = default;
    virtual Engine::RectTransform* CommentableRectTransform() const = 0;
    virtual const CommentaryEntryList* CommentableGlossaryIDs() const = 0;
    // What the explanation must leave uncovered below it (the thing to click under it): a column that
    // would reach down over it rises instead. None by default.
    virtual Engine::RectTransform* CommentaryKeepClearBelow() const { return nullptr; }
};

}  // namespace Zelt::App::UI
