#pragma once
// Marker of every save record: a record class with a parameterless constructor giving its defaults
// and its store key as the static `k_saveKey`.

namespace Zelt::User {

class ISaveData {
public:
    virtual ~ISaveData() = default;
};

}  // namespace Zelt::User
