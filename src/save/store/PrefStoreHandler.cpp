/*
 * Maps each slot operation onto the shared PreferenceStore, flushing after a write or a copy.
 */
#include "save/store/PrefStoreHandler.h"

#include "engine/prefs/PreferenceStore.h"

namespace Zelt::User {

using Engine::PreferenceStore;

bool PrefStoreHandler::HasKey(const std::string& key) { return PreferenceStore::Instance().Has(key); }

std::optional<std::string> PrefStoreHandler::ReadText(const std::string& key) {
    auto& store = PreferenceStore::Instance();
    // Absent must differ from empty text: the first loads as defaults, the second is treated as a
    // damaged entry.
    if (!store.Has(key)) return std::nullopt;
    return store.GetString(key);
}

void PrefStoreHandler::WriteText(const std::string& key, const std::string& text) {
    auto& store = PreferenceStore::Instance();
    store.SetString(key, text);
    store.Flush();  // a failure is logged by the store and stays pending there
}

bool PrefStoreHandler::HoldsText(const std::string& key) {
    auto value = PreferenceStore::Instance().GetValue(key);
    // A missing key counts as text, so only a stored value of another type is reported.
    return !value || std::holds_alternative<std::string>(*value);
}

bool PrefStoreHandler::WasSetAside(const std::string& key) { return PreferenceStore::Instance().WasSetAside(key); }

void PrefStoreHandler::KeepCopy(const std::string& key, const std::string& copyKey) {
    auto& store = PreferenceStore::Instance();
    auto value = store.GetValue(key);
    if (!value) return;
    // Copies the raw value, so one that is not text keeps its type.
    store.SetValue(copyKey, std::move(*value));
    store.Flush();  // a failure is logged by the store and stays pending there
}

// No flush here; in Reset the write that follows flushes.
void PrefStoreHandler::Remove(const std::string& key) { PreferenceStore::Instance().Delete(key); }

}  // namespace Zelt::User
