/*
 * Plain value records that tell a receiver what changed in a list, by index, or in a map, by key,
 * together with the values involved. They hold no link to the collection, and two of one type are
 * equal when all their members are.
 */
#pragma once
// The events of ReactiveCollection and ReactiveDictionary.

namespace Zelt::Engine {

template <class T>
struct CollectionAddEvent {
    int index;
    T value;
    // Defaulted in a template: a T without == can still be carried, and only comparing such events
    // fails to compile.
    friend bool operator==(const CollectionAddEvent&, const CollectionAddEvent&) = default;
};

template <class T>
struct CollectionRemoveEvent {
    int index;
    T value;
    friend bool operator==(const CollectionRemoveEvent&, const CollectionRemoveEvent&) = default;
};

template <class T>
struct CollectionMoveEvent {
    int oldIndex;
    int newIndex;
    T value;
    friend bool operator==(const CollectionMoveEvent&, const CollectionMoveEvent&) = default;
};

template <class T>
struct CollectionReplaceEvent {
    int index;
    // Both values travel along, so a receiver can compare them without keeping its own copy.
    T oldValue;
    T newValue;
    friend bool operator==(const CollectionReplaceEvent&, const CollectionReplaceEvent&) = default;
};

template <class K, class V>
struct DictionaryAddEvent {
    K key;
    V value;
    friend bool operator==(const DictionaryAddEvent&, const DictionaryAddEvent&) = default;
};

template <class K, class V>
struct DictionaryRemoveEvent {
    K key;
    V value;
    friend bool operator==(const DictionaryRemoveEvent&, const DictionaryRemoveEvent&) = default;
};

template <class K, class V>
struct DictionaryReplaceEvent {
    K key;
    V oldValue;
    V newValue;
    friend bool operator==(const DictionaryReplaceEvent&, const DictionaryReplaceEvent&) = default;
};

}  // namespace Zelt::Engine
