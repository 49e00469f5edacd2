/*
 * Keeps requests in a queue and completes them when Respond is called, with no network involved.
 * Send appends to both the waiting queue and a permanent list of urls; Respond and Cancel shrink
 * the queue alone. RespondOk and RespondFailure build a response and pass it to Respond.
 */
#include "engine/platform/WebFakeTransport.h"

#include <algorithm>

namespace Zelt::Engine {

std::uint64_t FakeWebTransport::Send(const WebRequest& request, Done done) {
    m_sent.push_back(request.url);
    m_waiting.push_back({++m_nextId, request.url, std::move(done)});
    return m_nextId;
}

void FakeWebTransport::Cancel(std::uint64_t id) {
    // Dropping the entry destroys its callback uncalled; an unknown id removes nothing.
    std::erase_if(m_waiting, [id](const Waiting& w) { return w.id == id; });
}

std::vector<std::string> FakeWebTransport::PendingUrls() const {
    std::vector<std::string> urls;
    for (const auto& w : m_waiting) urls.push_back(w.url);
    return urls;
}

bool FakeWebTransport::Respond(const std::string& url, WebResponse response) {
    auto it =
        std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting& w) { return w.url == url; });
    if (it == m_waiting.end()) return false;
    // The entry leaves the queue before its callback runs, because the callback may send or cancel
    // and so change m_waiting.
    Done done = std::move(it->done);
    m_waiting.erase(it);
    done(std::move(response));
    return true;
}

bool FakeWebTransport::RespondOk(const std::string& url, std::vector<std::uint8_t> body) {
    return Respond(url, WebResponse{.succeeded = true, .status = 200, .body = std::move(body), .error = {}});
}

bool FakeWebTransport::RespondFailure(const std::string& url, long status, std::string error) {
    return Respond(url,
                   WebResponse{.succeeded = false, .status = status, .body = {}, .error = std::move(error)});
}

}  // namespace Zelt::Engine
