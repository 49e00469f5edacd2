#pragma once
// AssetHandle<T>: one counted use of a loaded asset. Move-only; the use ends with Release(), with the
// handle's destruction, or, after ReleaseWith(owner), when the owner ends.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/task/Lifetime.h"

namespace Zelt::Engine {

namespace AssetDetail {
// Ends one use; a lease already ended (or from before Stowage::Reset) is ignored.
void ReleaseLease(std::uint64_t lease);
}  // namespace AssetDetail

template <class T>
class AssetHandle {
public:
    AssetHandle() = default;
    AssetHandle(std::shared_ptr<T> asset, std::string key, std::uint64_t lease)
        : m_asset(std::move(asset)), m_key(std::move(key)), m_lease(lease) {}
    AssetHandle(AssetHandle&& other) noexcept
        : m_asset(std::move(other.m_asset)),
          m_key(std::move(other.m_key)),
          m_lease(std::exchange(other.m_lease, 0)) {}
    AssetHandle& operator=(AssetHandle&& other) noexcept {
        if (this != &other) {
            Release();
            m_asset = std::move(other.m_asset);
            m_key = std::move(other.m_key);
            m_lease = std::exchange(other.m_lease, 0);
        }
        return *this;
    }
    AssetHandle(const AssetHandle&) = delete;
    AssetHandle& operator=(const AssetHandle&) = delete;
    ~AssetHandle() { Release(); }

    // The asset; it stays readable after Release while this handle keeps it.
    T* Get() const { return m_asset.get(); }
    T* operator->() const {
        if (!m_asset) throw InvalidOperationError("The asset handle is empty.");
        return m_asset.get();
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return m_asset != nullptr; }
    const std::string& Key() const { return m_key; }
    // The use is still counted by this handle (not released, not handed to an owner).
    bool HoldsUse() const { return m_lease != 0; }

    // Idempotent.
    void Release() {
        if (m_lease != 0) AssetDetail::ReleaseLease(std::exchange(m_lease, 0));
    }

    // Hands the use to owner: released when it ends, at once if it has ended. The handle keeps
    // pointing at the asset but no longer releases it.
    void ReleaseWith(Lifetime& owner) {
        if (m_lease == 0) return;
        owner.OnEnd([lease = std::exchange(m_lease, 0)] { AssetDetail::ReleaseLease(lease); });
    }

private:
    std::shared_ptr<T> m_asset;
    std::string m_key;
    std::uint64_t m_lease = 0;
};

// The handles of a label load. Move-only (a vector of handles would pass as copyable to tasks).
template <class T>
class AssetHandleList {
public:
    AssetHandleList() = default;
    AssetHandleList(AssetHandleList&&) noexcept = default;
    AssetHandleList& operator=(AssetHandleList&&) noexcept = default;
    AssetHandleList(const AssetHandleList&) = delete;
    AssetHandleList& operator=(const AssetHandleList&) = delete;

    void Add(AssetHandle<T> handle) { m_handles.push_back(std::move(handle)); }
    std::size_t size() const { return m_handles.size(); }
    bool empty() const { return m_handles.empty(); }
    AssetHandle<T>& operator[](std::size_t i) { return m_handles.at(i); }
    const AssetHandle<T>& operator[](std::size_t i) const { return m_handles.at(i); }
    auto begin() { return m_handles.begin(); }
    auto end() { return m_handles.end(); }
    auto begin() const { return m_handles.begin(); }
    auto end() const { return m_handles.end(); }
    std::vector<AssetHandle<T>> Take() { return std::move(m_handles); }

private:
    std::vector<AssetHandle<T>> m_handles;
};

}  // namespace Zelt::Engine
