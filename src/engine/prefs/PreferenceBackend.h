#pragma once
// What a preference store keeps per key, and the storage a store writes through.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Zelt::Engine {

// One stored value; each key holds exactly one of the three kinds.
using PreferenceValue = std::variant<std::string, int, float>;

// One change since the last successful flush: a new value, or the key's removal.
struct PreferenceChange {
    std::string key;
    std::optional<PreferenceValue> value;  // empty: delete the key
};

// A flush: optionally wipe everything first, then apply the changes in order.
struct PreferenceCommit {
    bool clearAll = false;
    std::vector<PreferenceChange> changes;
};

class IPreferenceBackend {
public:
    virtual ~IPreferenceBackend() = default;
    // Everything stored, read once when the store takes the backend.
    virtual std::map<std::string, PreferenceValue> LoadAll() = 0;
    // Applies the whole commit or nothing. False on failure, with the reason in `error`.
    virtual bool Commit(const PreferenceCommit& commit, std::string& error) = 0;
    // Why the storage can be neither read nor written (another program holds it, its folder cannot be
    // written); empty while it can. While set, LoadAll reads nothing of what is stored.
    virtual std::string Unavailable() const { return {}; }
    // Tries the storage again after Unavailable(); true when it is usable now.
    virtual bool Reopen() { return Unavailable().empty(); }
    // Keys whose stored value could not be read when the storage was opened and was moved aside (kept
    // unchanged elsewhere), so that LoadAll holds nothing under them.
    virtual std::vector<std::string> SetAsideKeys() const { return {}; }
};

}  // namespace Zelt::Engine
