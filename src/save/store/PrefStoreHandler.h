/*
 * Declares the handler a slot creates for itself and holds until its Initialize is passed another
 * one. Setting up starts nothing here: Initialize is empty, and the alteration flag is the only
 * state an instance keeps.
 */
#pragma once
// The handler every slot starts with: the preference store, flushed after every single save.

#include "save/store/ISaveDataHandler.h"

namespace Zelt::User {

class PrefStoreHandler final : public ISaveDataHandler {
public:
    bool HasKey(const std::string& key) override;
    std::optional<std::string> ReadText(const std::string& key) override;
    void WriteText(const std::string& key, const std::string& text) override;
    void Remove(const std::string& key) override;
    bool HoldsText(const std::string& key) override;
    bool WasSetAside(const std::string& key) override;
    void KeepCopy(const std::string& key, const std::string& copyKey) override;
    void Initialize() override {}
    bool IsAlterated() const override { return m_isAlterated; }
    void SetIsAlterated(bool value) { m_isAlterated = value; }

private:
    // Each slot constructs its own instance, so this flag is per slot.
    bool m_isAlterated = false;
};

}  // namespace Zelt::User
