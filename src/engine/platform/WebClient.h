#pragma once
// WebClient: GET requests and downloads through a transport. The transport reports completions from
// its own pump (CurlWebTransport::Poll, which the application calls in the operations step), so
// awaiters resume there. Every request ends: with a response (succeeded or not) or cancelled.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

struct WebRequest {
    std::string url;
    // A body makes a POST of that content type; without one the request is a GET.
    std::string contentType = {};
    std::string body = {};
};

struct WebResponse {
    bool succeeded = false;  // transport success and a 2xx status
    long status = 0;         // 0 when no answer came
    std::vector<std::uint8_t> body;
    std::string error;  // why it failed
};

class IWebTransport {
public:
    using Done = std::function<void(WebResponse)>;
    virtual ~IWebTransport() = default;
    // Starts a request; done runs exactly once unless the request is cancelled first.
    virtual std::uint64_t Send(const WebRequest& request, Done done) = 0;
    // Ends a running request without calling its done; unknown ids are ignored.
    virtual void Cancel(std::uint64_t id) = 0;
};

class WebClient {
public:
    explicit WebClient(IWebTransport& transport) : m_transport(&transport) {}

    Task<WebResponse> GetAsync(std::string url, CancellationToken ct = {});
    Task<WebResponse> PostAsync(std::string url, std::string contentType, std::string body, CancellationToken ct = {});

    // GETs url into root/SanitizeFileName(fileName), written to a temporary name first and renamed
    // only after success, so a failed download leaves no file. The written path; a failed request or
    // write: IoError.
    Task<std::filesystem::path> DownloadToFileAsync(std::string url, std::filesystem::path root,
                                                    std::string fileName, CancellationToken ct = {});

    // Whether url is an absolute address with a scheme ("https://", "file://", ...).
    static bool HasScheme(std::string_view url);
    // A plain file name: only ASCII letters, digits, '.', '-' and '_' kept (others become '_'), no
    // leading dots, at most 128 characters, never empty.
    static std::string SanitizeFileName(std::string_view name);

private:
    static Task<WebResponse> SendAsync(IWebTransport& transport, WebRequest request, CancellationToken ct);
    IWebTransport* m_transport;
};

}  // namespace Zelt::Engine
