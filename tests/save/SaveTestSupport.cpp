/*
 * Swaps the process-wide preference backend, master and user data around each save test.
 */
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {

FakeMaster::~FakeMaster() = default;

SaveTest::SaveTest() {
    auto backend = std::make_unique<Engine::MemoryPreferenceBackend>();
    // Taken before the move below empties the local pointer; the store owns the backend from then
    // on.
    m_backend = backend.get();
    Engine::PreferenceStore::Instance().SetBackend(std::move(backend));
    m_master = std::make_shared<FakeMaster>();
    SaveMaster::Set(m_master);
    UserData::ResetInstance();
}

SaveTest::~SaveTest() {
    UserData::ResetInstance();
    SaveMaster::ResetToDefault();
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
}

}  // namespace Zelt::App::Save::Test
