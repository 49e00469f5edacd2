#include "master/db/MstString.h"

#include <mutex>
#include <string_view>
#include <unordered_set>

#include "engine/text/Unicode.h"

namespace Zelt::App::Mst {
namespace {

// Lookups by view, so that interning a text that is already pooled allocates nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Pool {
    std::mutex mutex;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;  // node-based: element addresses stay put
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // never destroyed: records may outlive static destruction
    return *pool;
}

}  // namespace

MstString::MstString(std::string_view text) {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto it = pool.texts.find(text);
    if (it == pool.texts.end()) it = pool.texts.emplace(text).first;
    m_data = it->data();
    m_size = it->size();
    m_has = true;
}

MstString MstString::Borrow(std::string_view text) {
    MstString s;
    s.m_data = text.data();
    s.m_size = text.size();
    s.m_has = true;
    return s;
}

int Compare(const MstString& a, const MstString& b) {
    if (!a.m_has || !b.m_has) return a.m_has == b.m_has ? 0 : (a.m_has ? 1 : -1);
    if (a.m_data == b.m_data && a.m_size == b.m_size) return 0;
    return Engine::OrdinalCompare(a.View(), b.View());
}

std::size_t MstStringPoolSize() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    return pool.texts.size();
}

}  // namespace Zelt::App::Mst
