/*
 * Applies commits to a map in memory, or refuses them on request before anything is touched, so
 * that a refused commit leaves both the values and the commit count as they were.
 */
#include "engine/prefs/MemoryPreferenceBackend.h"

namespace Zelt::Engine {

bool MemoryPreferenceBackend::Commit(const PreferenceCommit& commit, std::string& error) {
    if (m_failing || m_failuresQueued > 0) {
        if (m_failuresQueued > 0) --m_failuresQueued;
        error = "simulated flush failure";
        return false;
    }
    if (commit.clearAll) m_values.clear();
    for (const auto& change : commit.changes) {
        if (change.value)
            m_values.insert_or_assign(change.key, *change.value);
        else
            m_values.erase(change.key);
    }
    ++m_commits;
    return true;
}

}  // namespace Zelt::Engine
