#pragma once
// A doubly linked list threaded through links inside its nodes, so that linking and unlinking
// allocate nothing and a node can leave from anywhere in constant time. The list owns no node and
// does not record which list a node is in: the node's class keeps that where it needs it.

namespace Zelt::Engine::detail {

template <class T>
class IntrusiveList;

// A node's links: T derives from ListNode<T> (publicly) and is in at most one list at a time. A base
// rather than a member, so that the compiler still tells the links from the node's other fields.
template <class T>
class ListNode {
protected:
    ListNode() = default;
    ~ListNode() = default;

private:
    friend class IntrusiveList<T>;
    T* m_listPrev = nullptr;
    T* m_listNext = nullptr;
};

template <class T>
class IntrusiveList {
public:
    IntrusiveList() = default;
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    bool Empty() const noexcept { return m_head == nullptr; }
    T* Front() const noexcept { return m_head; }
    T* Back() const noexcept { return m_tail; }
    static T* Next(const T& node) noexcept { return L(node).m_listNext; }
    static T* Prev(const T& node) noexcept { return L(node).m_listPrev; }

    void PushBack(T& node) noexcept {
        auto& links = L(node);
        T* last = m_tail;
        links.m_listPrev = last;
        links.m_listNext = nullptr;
        if (last)
            L(*last).m_listNext = &node;
        else
            m_head = &node;
        m_tail = &node;
    }

    void PushFront(T& node) noexcept {
        auto& links = L(node);
        T* first = m_head;
        links.m_listPrev = nullptr;
        links.m_listNext = first;
        if (first)
            L(*first).m_listPrev = &node;
        else
            m_tail = &node;
        m_head = &node;
    }

    // node must be in this list; its links are cleared. The links are read once into locals: the
    // stores through them could otherwise alias the node and force reloads (and keep a destructor's
    // vtable store alive).
    void Remove(T& node) noexcept {
        auto& links = L(node);
        T* prev = links.m_listPrev;
        T* next = links.m_listNext;
        if (prev)
            L(*prev).m_listNext = next;
        else
            m_head = next;
        if (next)
            L(*next).m_listPrev = prev;
        else
            m_tail = prev;
        links.m_listPrev = links.m_listNext = nullptr;
    }

    T* PopFront() noexcept {
        T* first = m_head;
        if (first) Remove(*first);
        return first;
    }

    // node and the one after it trade places (node must have one after it).
    void SwapWithNext(T& node) noexcept {
        auto& links = L(node);
        T& other = *links.m_listNext;
        auto& otherLinks = L(other);
        T* prev = links.m_listPrev;
        T* next = otherLinks.m_listNext;
        if (prev)
            L(*prev).m_listNext = &other;
        else
            m_head = &other;
        if (next)
            L(*next).m_listPrev = &node;
        else
            m_tail = &node;
        otherLinks.m_listPrev = prev;
        otherLinks.m_listNext = &node;
        links.m_listPrev = &other;
        links.m_listNext = next;
    }

private:
    static ListNode<T>& L(T& node) noexcept { return node; }
    static const ListNode<T>& L(const T& node) noexcept { return node; }

    T* m_head = nullptr;
    T* m_tail = nullptr;
};

}  // namespace Zelt::Engine::detail
