/*
 * Keeps slot texts in one static table in memory, which the handler reads and writes in place of
 * the preference store. A write still goes through SaveReserve, so the saving flag rises and falls
 * with the base's throttle.
 */
#include "save/store/SteamSaveHandler.h"

#include <algorithm>

namespace Zelt::App::Save {

bool SerializableDictionary::Has(const std::string& key) const { return Find(key) != nullptr; }

// Searches linearly. The pointer is good only until the table is next changed.
const std::string* SerializableDictionary::Find(const std::string& key) const {
    for (const auto& [k, v] : m_entries)
        if (k == key) return &v;
    return nullptr;
}

void SerializableDictionary::Set(const std::string& key, std::string value) {
    for (auto& [k, v] : m_entries) {
        if (k == key) {
            // Replacing in place keeps the key's position in the insertion order.
            v = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(value));
}

void SerializableDictionary::Remove(const std::string& key) {
    std::erase_if(m_entries, [&](const auto& entry) { return entry.first == key; });
}

// Rebuilds both arrays together, so equal indexes form a pair.
void SerializableDictionary::OnBeforeWrite() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : m_entries) {
        keys.push_back(k);
        values.push_back(v);
    }
}

// Surplus elements of the longer array are ignored, and the first of duplicate keys wins: keys a,
// b, a with values 1, 2, 3 give a=1 and b=2.
void SerializableDictionary::OnAfterRead() {
    m_entries.clear();
    std::size_t count = std::min(keys.size(), values.size());
    for (std::size_t i = 0; i < count; ++i)
        if (!Has(keys[i])) m_entries.emplace_back(keys[i], values[i]);
}

SerializableDictionary& SteamFileUtility::Table() {
    static SerializableDictionary table;
    return table;
}

// A missing key and an empty text look alike here, which is why ReadText asks HasKey first.
std::string SteamFileUtility::GetString(const std::string& key) {
    const std::string* text = Table().Find(key);
    return text ? *text : std::string();
}

Engine::Task<> SteamFileUtility::Initialize(std::function<Engine::Task<int>()> dialogCheckTask,
                                            std::vector<std::string> saveKeys) {
    co_await Load(std::move(dialogCheckTask), std::move(saveKeys));
}

// Completes at once and uses neither argument.
Engine::Task<> SteamFileUtility::Load(std::function<Engine::Task<int>()>, std::vector<std::string>) {
    co_return;
}

}  // namespace Zelt::App::Save

namespace Zelt::App::Save::Handler {

std::optional<std::string> SteamSaveHandler::ReadText(const std::string& key) {
    if (!SteamFileUtility::HasKey(key)) return std::nullopt;
    return SteamFileUtility::GetString(key);
}

void SteamSaveHandler::WriteText(const std::string& key, const std::string& text) {
    SteamFileUtility::SetString(key, text);
    SaveReserve(key);
}

}  // namespace Zelt::App::Save::Handler
