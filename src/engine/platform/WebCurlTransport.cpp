/*
 * Runs HTTP requests on one libcurl multi handle without blocking the caller. Send configures an
 * easy handle and files its Transfer under a new id; Poll moves the transfers forward, collects
 * those that ended and then calls their done callbacks. OnBody gathers the body during Poll and
 * enforces the size limit. An easy handle is detached from the multi handle and cleaned up before
 * its Transfer is destroyed, since libcurl holds pointers into it.
 */
#include "engine/platform/WebCurlTransport.h"

#include <curl/curl.h>

#include <vector>

namespace Zelt::Engine {

struct CurlWebTransport::Transfer {
    CURL* easy = nullptr;
    Done done;
    std::vector<std::uint8_t> body;
    std::size_t maxBody = 0;
    // Lets Poll report the size limit instead of libcurl's general write error.
    bool tooLarge = false;
    // libcurl writes here while the transfer runs, so the buffer must live as long as the easy
    // handle.
    char error[CURL_ERROR_SIZE] = {};
    // libcurl does not copy this list; it has to outlast the transfer.
    curl_slist* headers = nullptr;
    // Frees the header list alone. Whoever erases a Transfer must clean up easy first.
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlWebTransport::Transfer*>(user);
    const std::size_t n = size * count;
    // The check precedes the insert, so body never grows past maxBody: with a limit of 100 and 90
    // bytes held, a chunk of 20 is refused whole.
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

void GlobalInit() {
    // A function-local static runs its initialiser once, however many transports are constructed.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

CurlWebTransport::CurlWebTransport(std::size_t maxBodyBytes) : m_maxBody(maxBodyBytes) {
    GlobalInit();
    m_multi = curl_multi_init();
}

CurlWebTransport::~CurlWebTransport() {
    // libcurl wants the easy handles removed and cleaned up before the multi handle goes.
    for (auto& [id, t] : m_transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
        curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

std::uint64_t CurlWebTransport::Send(const WebRequest& request, Done done) {
    // Allocated on the heap so that its address stays the same when ownership moves into the map;
    // the options below hand that address to libcurl.
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->maxBody = m_maxBody;
    t->easy = curl_easy_init();
    curl_easy_setopt(t->easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(t->easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t->easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(t->easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(t->easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t->easy, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(t->easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
    // A content type with an empty body still makes a POST, of zero bytes.
    if (!request.body.empty() || !request.contentType.empty()) {
        // The size has to be set before COPYPOSTFIELDS, which otherwise measures the data up to
        // its first zero byte. The copy is needed because request may be gone once Send returns.
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(t->easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
        // No "Expect: 100-continue" round trip for large bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
        if (!request.contentType.empty()) t->headers = curl_slist_append(t->headers, ("Content-Type: " + request.contentType).c_str());
        curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
    }
    // Ids start at 1.
    const auto id = ++m_nextId;
    curl_multi_add_handle(static_cast<CURLM*>(m_multi), t->easy);
    m_transfers.emplace(id, std::move(t));
    return id;
}

void CurlWebTransport::Cancel(std::uint64_t id) {
    auto it = m_transfers.find(id);
    if (it == m_transfers.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    m_transfers.erase(it);
}

void CurlWebTransport::Poll() {
    auto* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    // Callbacks are set aside with their responses until the map and the libcurl handles are
    // settled.
    std::vector<std::pair<Done, WebResponse>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The map is keyed by id while libcurl reports the easy handle, hence the linear search.
        auto it = m_transfers.begin();
        while (it != m_transfers.end() && it->second->easy != msg->easy_handle) ++it;
        if (it == m_transfers.end()) continue;
        Transfer& t = *it->second;
        WebResponse response;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
        if (msg->data.result != CURLE_OK) {
            response.error = t.tooLarge ? "The response is too large."
                                        : (t.error[0] ? t.error : curl_easy_strerror(msg->data.result));
        } else if (response.status < 200 || response.status >= 300) {
            // A completed exchange outside 2xx is a failure too: a 404 gives "HTTP status 404",
            // and its body is not passed on.
            response.error = "HTTP status " + std::to_string(response.status);
        } else {
            response.succeeded = true;
            response.body = std::move(t.body);
        }
        finished.emplace_back(std::move(t.done), std::move(response));
        // Removing the handle invalidates msg, so its result has to be read before this point.
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        m_transfers.erase(it);
    }
    // Outside the loop: a callback may send or cancel.
    for (auto& [done, response] : finished) done(std::move(response));
}

}  // namespace Zelt::Engine
