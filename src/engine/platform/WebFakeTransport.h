#pragma once
// FakeWebTransport: a transport for tests. Requests wait until the test answers them.

#include <deque>
#include <string>

#include "engine/platform/WebClient.h"

namespace Zelt::Engine {

class FakeWebTransport final : public IWebTransport {
public:
    std::uint64_t Send(const WebRequest& request, Done done) override;
    void Cancel(std::uint64_t id) override;

    // Urls of the requests still waiting, oldest first.
    std::vector<std::string> PendingUrls() const;
    // Answers the oldest waiting request for url; false if none waits.
    bool Respond(const std::string& url, WebResponse response);
    bool RespondOk(const std::string& url, std::vector<std::uint8_t> body);
    bool RespondFailure(const std::string& url, long status, std::string error);
    // Every request ever sent, in order.
    const std::vector<std::string>& SentUrls() const { return m_sent; }

private:
    struct Waiting {
        std::uint64_t id;
        std::string url;
        Done done;
    };
    std::deque<Waiting> m_waiting;
    std::vector<std::string> m_sent;
    std::uint64_t m_nextId = 0;
};

}  // namespace Zelt::Engine
