#pragma once
// The registry of a battle's actions: one action per concrete class, found by that exact class and
// walked in registration order.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/flow/IAction.h"
#include "core/util/TypeName.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App::Battle {

// Dense numbers for action classes, so that a lookup is an index. A class keeps its number for the
// process: it names a type, not anything of a battle.
inline std::size_t ActionTypeIdOf(std::type_index type) {
    // Hashing a type_index hashes the mangled name; a type_info's name pointer is fixed, so it is
    // hashed instead, and only a pointer seen for the first time pays for the name.
    static std::unordered_map<const void*, std::size_t> byName;
    const auto found = byName.find(type.name());
    if (found != byName.end()) return found->second;
    static std::unordered_map<std::type_index, std::size_t> ids;
    const std::size_t id = ids.try_emplace(type, ids.size()).first->second;
    byName.emplace(type.name(), id);
    return id;
}
inline std::size_t ActionTypeIdOf(const std::type_info& type) { return ActionTypeIdOf(std::type_index(type)); }
// The number of the class registered at a position of a battle's registration: battles register the
// same classes in the same order, so the class seen there last time answers without a look-up.
inline std::size_t ActionTypeIdAt(std::size_t position, const std::type_info& type) {
    struct Seen {
        const std::type_info* type = nullptr;
        std::size_t id = 0;
    };
    static std::vector<Seen> byPosition;
    if (position < byPosition.size() && byPosition[position].type == &type) return byPosition[position].id;
    const std::size_t id = ActionTypeIdOf(type);
    if (position >= byPosition.size()) byPosition.resize(position + 1);
    byPosition[position] = Seen{&type, id};
    return id;
}
template <class T>
std::size_t ActionTypeId() {
    static const std::size_t id = ActionTypeIdOf(typeid(T));
    return id;
}
// Dense numbers for the interfaces GetActionAs looks up, apart from the action classes' numbers.
inline std::size_t NextActionInterfaceId() {
    static std::size_t next = 0;
    return next++;
}
template <class I>
std::size_t ActionInterfaceId() {
    static const std::size_t id = NextActionInterfaceId();
    return id;
}

template <class TContext>
class ActionContextBase {
public:
    using ActionPtr = std::shared_ptr<IAction<TContext>>;

    explicit ActionContextBase(Engine::CancellationToken destroyCancelToken)
        : DestroyCancelToken(std::move(destroyCancelToken)) {
        TakeSpareStorage();
    }
    virtual ~ActionContextBase() {
        // The actions go first to last, as the vector's own destructor would release them; the
        // emptied buffers stay for the thread's next battle.
        m_executeActions.clear();
        GiveSpareStorage();
    }
    ActionContextBase(const ActionContextBase&) = delete;
    ActionContextBase& operator=(const ActionContextBase&) = delete;

    virtual TContext& ContextInstance() = 0;

    // Keyed by the action's most-derived class; a second action of that class is refused.
    void Register(ActionPtr actionInstance) { Add(std::move(actionInstance)); }

    void RegisterRange(const std::vector<ActionPtr>& actionInstances) {
        m_executeActions.reserve(m_executeActions.size() + actionInstances.size());
        m_classOf.reserve(m_executeActions.size() + actionInstances.size());
        for (const auto& action : actionInstances) {
            LogRegister(action);
            Add(ActionPtr(action));
        }
    }
    // The same, taking the list's references over; the list is left empty. Those from a refused one
    // on stay in the list.
    void RegisterRange(std::vector<ActionPtr>&& actionInstances) {
        if (m_executeActions.empty()) {
            // Nothing registered yet: the list becomes the registry as it is (the two buffers change
            // places), and only the classes are looked at.
            m_executeActions.swap(actionInstances);
            if (PlaceAsLastTime()) {
                TakeWholeAsLastTime();
                return;
            }
            m_classOf.reserve(m_executeActions.size());
            for (std::size_t i = 0; i < m_executeActions.size(); ++i) {
                LogRegister(m_executeActions[i]);
                try {
                    Place(ClassToPlace(m_executeActions[i], i), i);
                } catch (...) {
                    const auto refused = m_executeActions.begin() + static_cast<std::ptrdiff_t>(i);
                    actionInstances.assign(std::make_move_iterator(refused),
                                           std::make_move_iterator(m_executeActions.end()));
                    m_executeActions.erase(refused, m_executeActions.end());
                    throw;
                }
            }
            KeepAsLastTime();
            TakeWholeAsLastTime();
            return;
        }
        m_executeActions.reserve(m_executeActions.size() + actionInstances.size());
        m_classOf.reserve(m_executeActions.size() + actionInstances.size());
        for (auto& action : actionInstances) {
            LogRegister(action);
            Add(std::move(action));
        }
        actionInstances.clear();
    }

    // The action registered under exactly T (a base class or an interface finds nothing).
    template <class T>
    T* GetAction() const {
        // Only an action class can be the exact class of a registered action.
        if constexpr (!std::is_base_of_v<IAction<TContext>, T>) {
            return nullptr;
        } else {
            return static_cast<T*>(GetActionById(ActionTypeId<T>()));
        }
    }
    // The registered action that implements the interface I: how a lower folder reaches an action of a
    // higher one without naming its class. One registered class (a final one) implements I. The answer
    // is kept until another action registers.
    template <class I>
    I* GetActionAs() const {
        const std::size_t slot = ActionInterfaceId<I>();
        if (slot < m_foundAs.size() && m_foundAs[slot].registered == m_executeActions.size()) {
            return static_cast<I*>(m_foundAs[slot].action);
        }
        I* found = FindActionAs<I>();
        if (slot < m_foundAs.size()) m_foundAs[slot] = FoundAs{found, m_executeActions.size()};
        return found;
    }
    // The action whose exact class has the number id (ActionTypeId).
    IAction<TContext>* GetActionById(std::size_t id) const {
        if (id >= m_slots.size() || m_slots[id] == kNoSlot) return nullptr;
        return m_executeActions[m_slots[id]].get();
    }
    IAction<TContext>* GetAction(std::type_index key) const { return GetActionById(ActionTypeIdOf(key)); }
    template <class T>
    T* GetAction(std::type_index key) const {
        return dynamic_cast<T*>(GetAction(key));
    }

    void AfterSetupActions() {
        for (auto& action : m_executeActions) action->OnSetup(ContextInstance());
    }
    // In registration order. Most actions keep nothing per turn: the first walk after a registration
    // asks every action (a list registered whole as before: those its first walk found), and later
    // walks ask only those whose ResetTurnData is their own.
    void ResetTurnDataAll() {
        if (m_turnDataWalked == m_executeActions.size()) {
            for (auto* action : m_turnDataActions) action->ResetTurnData();
            return;
        }
        m_turnDataActions.clear();
        // A registry that is the last whole list again (nothing added since) resets at the positions
        // that list's first walk found: whether an action keeps turn data is a fact of its class.
        auto* spare = Spare();
        const bool asLastTime = spare && m_wholeList != 0 && m_wholeList == spare->lastList &&
                                m_wholeSize == m_executeActions.size();
        if (asLastTime && spare->lastTurnDataKnown) {
            for (const std::uint32_t i : spare->lastTurnData) m_turnDataActions.push_back(m_executeActions[i].get());
            m_turnDataWalked = m_executeActions.size();
            for (auto* action : m_turnDataActions) action->ResetTurnData();
            return;
        }
        if (asLastTime) spare->lastTurnData.clear();
        for (std::size_t i = 0; i < m_executeActions.size(); ++i) {
            IAction<TContext>* action = m_executeActions[i].get();
            action->ResetTurnData();
            if (action->ResetsTurnData()) {
                m_turnDataActions.push_back(action);
                if (asLastTime) spare->lastTurnData.push_back(static_cast<std::uint32_t>(i));
            }
        }
        if (asLastTime) spare->lastTurnDataKnown = true;
        m_turnDataWalked = m_executeActions.size();
    }
    std::size_t ActionCount() const { return m_executeActions.size(); }

    const Engine::CancellationToken DestroyCancelToken;

private:
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;

    // The registry's buffers, emptied, between two battles of a thread: a battle registers as many
    // actions as the one before, so its registration asks the heap for nothing (the action list is
    // large enough that allocating it also made the heap sort its free lists).
    struct SpareStorage {
        std::vector<ActionPtr> actions;
        std::vector<std::uint32_t> slots;
        std::vector<std::uint32_t> classOf;
        std::vector<IAction<TContext>*> turnData;
        // The last list registered whole into an empty registry: its classes by position, and the
        // class slots and numbers they were given. The classes are numbered for the process, so the
        // same classes in the same order are placed the same way again.
        std::vector<const std::type_info*> lastTypes;
        std::vector<std::uint32_t> lastSlots;
        std::vector<std::uint32_t> lastClassOf;
        // The positions in that list whose actions keep turn data, once a registry of it has walked.
        std::vector<std::uint32_t> lastTurnData;
        bool lastTurnDataKnown = false;
        // Counts the lists kept: a registry knows which one it was taken as.
        std::uint64_t lastList = 0;
        ~SpareStorage() { SpareGone() = true; }
    };
    // m_executeActions was taken whole into an empty registry: when it lists the classes of the last
    // such list, in its order, the slots are copied instead of placed one by one.
    bool PlaceAsLastTime() {
        auto* spare = Spare();
        if (!spare || spare->lastTypes.size() != m_executeActions.size()) return false;
        for (std::size_t i = 0; i < m_executeActions.size(); ++i) {
            const auto* action = m_executeActions[i].get();
            if (!action || &typeid(*action) != spare->lastTypes[i]) return false;
        }
        for (const auto& action : m_executeActions) LogRegister(action);
        m_slots.assign(spare->lastSlots.begin(), spare->lastSlots.end());
        m_classOf.assign(spare->lastClassOf.begin(), spare->lastClassOf.end());
        return true;
    }
    void KeepAsLastTime() {
        auto* spare = Spare();
        if (!spare) return;
        spare->lastTypes.clear();
        for (const auto& action : m_executeActions) spare->lastTypes.push_back(&typeid(*action));
        spare->lastSlots = m_slots;
        spare->lastClassOf = m_classOf;
        spare->lastTurnDataKnown = false;
        ++spare->lastList;
    }
    void TakeWholeAsLastTime() {
        auto* spare = Spare();
        m_wholeList = spare ? spare->lastList : 0;
        m_wholeSize = m_executeActions.size();
    }
    // A context that outlives its thread's storage (one held by a static) keeps its buffers to itself.
    static bool& SpareGone() {
        static thread_local bool gone = false;
        return gone;
    }
    static SpareStorage* Spare() {
        if (SpareGone()) return nullptr;
        static thread_local SpareStorage spare;
        return &spare;
    }
    void TakeSpareStorage() {
        auto* spare = Spare();
        if (!spare) return;
        m_executeActions.swap(spare->actions);
        m_slots.swap(spare->slots);
        m_classOf.swap(spare->classOf);
        m_turnDataActions.swap(spare->turnData);
    }
    // Kept only when larger than what is kept already (another context may have given its own).
    void GiveSpareStorage() {
        auto* spare = Spare();
        if (!spare) return;
        const auto keep = [](auto& mine, auto& kept) {
            mine.clear();
            if (mine.capacity() > kept.capacity()) mine.swap(kept);
        };
        keep(m_executeActions, spare->actions);
        // The class slots keep their length, all free, so the next battle's numbers fit at once.
        if (m_slots.size() > spare->slots.size()) {
            std::fill(m_slots.begin(), m_slots.end(), kNoSlot);
            m_slots.swap(spare->slots);
        }
        keep(m_classOf, spare->classOf);
        keep(m_turnDataActions, spare->turnData);
    }

    void Add(ActionPtr&& actionInstance) {
        const std::size_t position = m_executeActions.size();
        const std::size_t id = ClassToPlace(actionInstance, position);
        Place(id, position);
        m_executeActions.push_back(std::move(actionInstance));
    }
    // The class number of an action to register at `position`; refuses a null or a second action of a class.
    std::size_t ClassToPlace(const ActionPtr& actionInstance, std::size_t position) const {
        if (!actionInstance) throw Engine::ArgumentError("actionInstance");
        const std::type_info& type = typeid(*actionInstance);
        const std::size_t id = ActionTypeIdAt(position, type);
        if (id < m_slots.size() && m_slots[id] != kNoSlot) {
            throw Engine::DuplicateKeyError("An item with the same key has already been added. Key: " +
                                            ZeltKit::Detail::DemangledDottedName(type));
        }
        return id;
    }
    void Place(std::size_t id, std::size_t position) {
        // Grown in steps: a battle's set-up registers a hundred-odd classes, most of them new numbers
        // (within the capacity the thread's last battle left).
        if (id >= m_slots.size()) m_slots.resize(std::max(id + 1, 2 * m_slots.size()), kNoSlot);
        m_slots[id] = static_cast<std::uint32_t>(position);
        m_classOf.push_back(static_cast<std::uint32_t>(id));
    }

    static void LogRegister(const ActionPtr& action) {
        if (action) {
            ZELT_LOG_INFO("<color=cyan>Register > " + ZeltKit::Detail::DemangledDottedName(typeid(*action)) +
                          "</color>");
        }
    }

    // The first registered action implementing I; GetActionAs keeps the answer for this context.
    // Whether a class implements I is a fact about the class, so each class is cast once a thread
    // and the classes known not to are passed over.
    template <class I>
    I* FindActionAs() const {
        static thread_local std::vector<std::int8_t> implements;  // by class number: -1 unknown
        for (std::size_t i = 0; i < m_executeActions.size(); ++i) {
            const std::size_t cls = m_classOf[i];
            if (cls < implements.size() && implements[cls] == 0) continue;
            I* as = dynamic_cast<I*>(m_executeActions[i].get());
            if (cls >= implements.size()) implements.resize(cls + 1, -1);
            implements[cls] = as ? 1 : 0;
            if (as) return as;
        }
        return nullptr;
    }

    std::vector<ActionPtr> m_executeActions;
    // Index into m_executeActions by action class number.
    std::vector<std::uint32_t> m_slots;
    // The class number of each of m_executeActions.
    std::vector<std::uint32_t> m_classOf;
    // GetActionAs's answers by interface number (the first few interfaces), each with the number of
    // actions registered when it was found.
    struct FoundAs {
        void* action = nullptr;
        std::size_t registered = SIZE_MAX;
    };
    mutable std::array<FoundAs, 8> m_foundAs{};
    // The actions ResetTurnDataAll calls, found when m_executeActions had m_turnDataWalked entries.
    std::vector<IAction<TContext>*> m_turnDataActions;
    std::size_t m_turnDataWalked = SIZE_MAX;
    // The kept list the registry was taken whole as (0: none), and its size then: while both hold,
    // its positions are that list's.
    std::uint64_t m_wholeList = 0;
    std::size_t m_wholeSize = 0;
};

}  // namespace Zelt::App::Battle
