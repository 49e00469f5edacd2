#pragma once
// The desktop store's cloud-file handler: slot texts in a process-wide table. Reading and writing
// the cloud file itself is not done on this platform.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/task/Task.h"
#include "save/store/SaveHandlerBase.h"

namespace Zelt::App::Save {

// A string-to-string table the JSON serializer can store, as two parallel arrays.
class SerializableDictionary {
public:
    bool Has(const std::string& key) const;
    const std::string* Find(const std::string& key) const;
    // Adds the pair or replaces the text of an existing key.
    void Set(const std::string& key, std::string value);
    void Remove(const std::string& key);
    std::size_t Count() const { return m_entries.size(); }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_entries; }

    ZELT_JSON_FIELDS(SerializableDictionary, ZELT_NO_BASE, keys, values)
private:
    void OnBeforeWrite();
    void OnAfterRead();

    std::vector<std::string> keys;
    std::vector<std::string> values;
    std::vector<std::pair<std::string, std::string>> m_entries;  // insertion order
};

class SteamFileUtility {
public:
    static constexpr const char* k_saveFilePathName = "TirwenSave";
    static constexpr const char* k_versionKey = "RegToCopyVer";
    static constexpr int k_version = 2;

    static bool HasKey(const std::string& key) { return Table().Has(key); }
    static std::string GetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& text) { Table().Set(key, text); }
    static void DeleteKey(const std::string& key) { Table().Remove(key); }
    static std::string GetVersionKey() { return k_versionKey; }

    static Engine::Task<> Initialize(std::function<Engine::Task<int>()> dialogCheckTask,
                                     std::vector<std::string> saveKeys);
    static Engine::Task<> Load(std::function<Engine::Task<int>()> dialogCheckTask, std::vector<std::string> saveKeys);
    // Writes nothing on this platform.
    static bool Save() { return false; }
    static SerializableDictionary SteamSaveDataLoad() { return {}; }
    static void RegistryToSteamSaveData(const std::vector<std::string>&) {}
    static SerializableDictionary& Table();
};

}  // namespace Zelt::App::Save

namespace Zelt::App::Save::Handler {

class SteamSaveHandler final : public SaveHandlerBase {
public:
    std::string TypeName() const override { return "SteamSaveHandler"; }
    bool HasKey(const std::string& key) override { return SteamFileUtility::HasKey(key); }
    std::optional<std::string> ReadText(const std::string& key) override;
    void WriteText(const std::string& key, const std::string& text) override;
    void Remove(const std::string& key) override { SteamFileUtility::DeleteKey(key); }
    // Its texts live in its own files, which the base's batching of marked records does not reach.
    void SaveLater(User::IDeferredRecord& record) override { WriteText(record.DeferredKey(), record.EncodeDeferred()); }

protected:
    // There is no cloud file to write here; that is not a failure to retry.
    bool OnSave() override {
        SteamFileUtility::Save();
        return true;
    }
};

}  // namespace Zelt::App::Save::Handler
