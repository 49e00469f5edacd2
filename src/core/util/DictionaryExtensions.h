#pragma once
// Map helpers; they work on any map with find/emplace/insert_or_assign (std::map, std::unordered_map).

#include <concepts>
#include <sstream>
#include <string>
#include <utility>

#include "core/util/IEnumerableExtensions.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit::DictionaryExtensions {

namespace Detail {

template <class K>
std::string DuplicateKeyMessage(const K& key) {
    std::string message = "An item with the same key has already been added.";
    if constexpr (requires(std::ostream & os) { os << key; }) {
        std::ostringstream text;
        text << key;
        message += " Key: " + text.str();
    }
    return message;
}

}  // namespace Detail

// Adds every pair of srcDic in its order; a key already in dstDic raises DuplicateKeyError at that
// pair, and the pairs added before it stay.
template <class DstMap, class SrcMap>
void AddRange(DstMap& dstDic, const SrcMap& srcDic) {
    IEnumerableExtensions::ForEach(srcDic, [&](const auto& pair) {
        if (!dstDic.emplace(pair.first, pair.second).second) {
            throw Zelt::Engine::DuplicateKeyError(Detail::DuplicateKeyMessage(pair.first));
        }
    });
}

template <class Map, class K, class V>
typename Map::mapped_type SafeGet(const Map& srcDic, const K& key, V&& defaultValue) {
    auto it = srcDic.find(key);
    if (it == srcDic.end()) return typename Map::mapped_type(std::forward<V>(defaultValue));
    return it->second;
}

// True after adding; false, with the map unchanged, when the key was present.
template <class Map, class K, class V>
bool SafeAdd(Map& dstDic, K&& key, V&& value) {
    if (dstDic.find(key) != dstDic.end()) return false;
    dstDic.emplace(std::forward<K>(key), std::forward<V>(value));
    return true;
}

// False after overwriting an existing key's value; true after adding a new pair.
template <class Map, class K, class V>
bool SafeSetOrAdd(Map& dstDic, K&& key, V&& value) {
    return dstDic.insert_or_assign(std::forward<K>(key), std::forward<V>(value)).second;
}

}  // namespace ZeltKit::DictionaryExtensions
