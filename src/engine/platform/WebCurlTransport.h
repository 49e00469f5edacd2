#pragma once
// CurlWebTransport: libcurl's multi interface, pumped by Poll() (the application calls it in the
// operations step). Only http and https, redirects included; TLS peers and host names are verified;
// bodies past the size limit fail.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/platform/WebClient.h"

namespace Zelt::Engine {

class CurlWebTransport final : public IWebTransport {
public:
    explicit CurlWebTransport(std::size_t maxBodyBytes = 256u << 20);
    ~CurlWebTransport() override;
    CurlWebTransport(const CurlWebTransport&) = delete;
    CurlWebTransport& operator=(const CurlWebTransport&) = delete;

    std::uint64_t Send(const WebRequest& request, Done done) override;
    void Cancel(std::uint64_t id) override;
    // Advances the transfers and runs done for each that ended.
    void Poll();
    std::size_t Running() const { return m_transfers.size(); }

    struct Transfer;

private:
    void* m_multi = nullptr;
    std::size_t m_maxBody;
    std::uint64_t m_nextId = 0;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> m_transfers;
};

}  // namespace Zelt::Engine
