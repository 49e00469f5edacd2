/*
 * Turns the transport's callback interface into awaitable tasks and builds file downloads on top.
 * GetAsync and PostAsync both go through SendAsync, where the transport's done callback and the
 * token's cancel callback compete to complete one shared Pending. DownloadToFileAsync awaits
 * GetAsync, then writes the body under a temporary name and renames it.
 */
#include "engine/platform/WebClient.h"

#include <fstream>
#include <memory>

#include "engine/platform/IoError.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine {

namespace {

// State of one request, shared by the done callback and the cancel callback.
struct Pending {
    TaskCompletionSource<WebResponse> tcs;
    CancellationRegistration registration;
    std::uint64_t id = 0;
};

}  // namespace

Task<WebResponse> WebClient::GetAsync(std::string url, CancellationToken ct) {
    return SendAsync(*m_transport, WebRequest{std::move(url), {}, {}}, ct);
}

Task<WebResponse> WebClient::PostAsync(std::string url, std::string contentType, std::string body, CancellationToken ct) {
    return SendAsync(*m_transport, WebRequest{std::move(url), std::move(contentType), std::move(body)}, ct);
}

Task<WebResponse> WebClient::SendAsync(IWebTransport& transport, WebRequest request, CancellationToken ct) {
    auto pending = std::make_shared<Pending>();
    // A token cancelled beforehand yields a cancelled task and nothing is sent.
    if (ct.IsCancellationRequested()) {
        pending->tcs.TrySetCanceled(ct);
        return pending->tcs.Task();
    }
    auto task = pending->tcs.Task();
    // The cancel callback is stored, through registration, inside Pending itself. A strong pointer
    // there would form a cycle; the transport's done callback is what keeps Pending alive.
    std::weak_ptr<Pending> weak = pending;
    pending->id = transport.Send(request, [pending](WebResponse response) {
        pending->registration.Dispose();
        pending->tcs.TrySetResult(std::move(response));
    });
    // A transport may call done inside Send. The task is then already complete and registering for
    // cancellation would serve nothing.
    if (ct.CanBeCanceled() && !task.IsDone()) {
        pending->registration = ct.Register([weak, transport = &transport, ct] {
            // Cancel may destroy the done callback and with it the last other owner, so p holds
            // Pending until TrySetCanceled has run.
            if (auto p = weak.lock()) {
                transport->Cancel(p->id);
                p->tcs.TrySetCanceled(ct);
            }
        });
    }
    return task;
}

Task<std::filesystem::path> WebClient::DownloadToFileAsync(std::string url, std::filesystem::path root,
                                                           std::string fileName, CancellationToken ct) {
    namespace fs = std::filesystem;
    const fs::path target = root / SanitizeFileName(fileName);
    WebResponse response = co_await GetAsync(std::move(url), ct);
    if (!response.succeeded) throw IoError("The download failed: " + response.error);
    // The result is not examined here; a folder that could not be made shows up below, when the
    // file fails to open.
    std::error_code ec;
    fs::create_directories(root, ec);
    // The temporary file sits beside the target, so the rename stays within one folder and need
    // not copy.
    const fs::path temporary = target.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(response.body.data()),
                  static_cast<std::streamsize>(response.body.size()));
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            throw IoError("Cannot write '" + temporary.string() + "'.");
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw IoError("Cannot write '" + target.string() + "'.");
    }
    co_return target;
}

bool WebClient::HasScheme(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!(letter || (i > 0 && other))) return false;
    }
    return true;
}

std::string WebClient::SanitizeFileName(std::string_view name) {
    std::string out;
    for (char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '-' || c == '_';
        out.push_back(keep ? c : '_');
        if (out.size() == 128) break;
    }
    // Runs after the replacement, so "../a" first becomes ".._a" and then "___a".
    for (std::size_t i = 0; i < out.size() && out[i] == '.'; ++i) out[i] = '_';
    if (out.empty()) out = "_";
    return out;
}

}  // namespace Zelt::Engine
