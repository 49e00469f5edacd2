#pragma once
// Preferences kept in memory: the backend of tests and of headless runs without a data folder.

#include <map>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceBackend.h"

namespace Zelt::Engine {

class MemoryPreferenceBackend final : public IPreferenceBackend {
public:
    MemoryPreferenceBackend() = default;
    explicit MemoryPreferenceBackend(std::map<std::string, PreferenceValue> initial)
        : m_values(std::move(initial)) {}

    std::map<std::string, PreferenceValue> LoadAll() override { return m_values; }
    bool Commit(const PreferenceCommit& commit, std::string& error) override;

    // The next commit fails and changes nothing (later ones succeed again).
    void FailNextFlush() { ++m_failuresQueued; }
    // Every commit fails while set.
    void SetFailing(bool failing) { m_failing = failing; }
    // Reports these keys as set aside at opening, as the file backend does with rows it cannot read.
    void SetSetAsideKeys(std::vector<std::string> keys) { m_setAside = std::move(keys); }
    std::vector<std::string> SetAsideKeys() const override { return m_setAside; }

    // What has been committed so far.
    const std::map<std::string, PreferenceValue>& Values() const { return m_values; }
    int CommitCount() const { return m_commits; }

private:
    std::map<std::string, PreferenceValue> m_values;
    int m_failuresQueued = 0;
    bool m_failing = false;
    int m_commits = 0;
    std::vector<std::string> m_setAside;
};

}  // namespace Zelt::Engine
