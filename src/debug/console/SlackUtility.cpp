/*
 * Builds multipart forms for the chat service and posts them through one shared routine. The
 * setters fill a single settings object that lives as long as the process; the Post methods copy
 * its token and channel into a form, add their own fields and pass the form with one of two
 * endpoints to SendRequestTask. That routine checks the settings, sends, and reduces the reply to
 * the post's time stamp, which a caller can pass back as threadTimeStamp to reply under that post.
 * Token, channel, endpoint and transport must therefore be set before a post starts.
 */
#include "debug/console/SlackUtility.h"

#include <cstdlib>
#include <functional>
#include <regex>

#include "engine/render/RenderLoop.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Waits.h"

namespace Zelt::App::DebugTools {

namespace {

struct ReportSettings {
    std::string token;
    std::string channel;
    std::string messageUrl;
    std::string fileUrl;
    Engine::IWebTransport* transport = nullptr;
};

// The settings are created on first use, so a setter may run during static initialization. Callers
// get a reference to the one shared object, never a copy.
ReportSettings& Report() {
    static ReportSettings settings;
    return settings;
}

// What the log may show of a text the service or the transport gave back: never the token.
std::string Redacted(std::string text) {
    const auto& token = Report().token;
    // An empty token matches at every position, so without this return the loop below would insert
    // stars forever.
    if (token.empty()) return text;
    // The search resumes behind the three stars just written: with token "abcd", "bad abcd!"
    // becomes "bad ***!".
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + 3)) text.replace(at, token.size(), "***");
    return text;
}

// A form that starts with the token and the channel under the field name a post uses for it.
MultipartForm StartForm(const char* channelField) {
    MultipartForm form;
    form.AddField(SlackUtility::k_tokenField, Report().token);
    form.AddField(channelField, Report().channel);
    return form;
}

bool IsHttps(std::string_view url) { return url.size() > 8 && url.substr(0, 8) == "https://"; }

}  // namespace

MultipartForm::MultipartForm(std::string boundary) : m_boundary(std::move(boundary)) {}

std::string MultipartForm::EscapeHeaderValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        // The unsigned copy matters: where char is signed, the bytes of UTF-8 text are negative
        // and would pass as control characters, dropping every accented letter.
        if (u < 0x20 || u == 0x7f) continue;
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

void MultipartForm::AddField(std::string_view name, std::string_view value) {
    m_parts += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + EscapeHeaderValue(name) + "\"\r\n\r\n";
    // The value goes in byte for byte, without escaping, so it may hold line breaks or zero bytes
    // but must not contain the boundary line.
    m_parts.append(value);
    m_parts += "\r\n";
}

void MultipartForm::AddFile(std::string_view name, std::string_view fileName, std::string_view contentType, std::string_view data) {
    m_parts += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + EscapeHeaderValue(name) + "\"; filename=\"" +
               EscapeHeaderValue(fileName) + "\"\r\nContent-Type: " + EscapeHeaderValue(contentType) + "\r\n\r\n";
    m_parts.append(data);
    m_parts += "\r\n";
}

const std::string& MultipartForm::Body() const {
    // The closing boundary is added to a copy, so more parts can follow a call to Body. The
    // returned reference shows the new text after the next call.
    m_body = m_parts + "--" + m_boundary + "--\r\n";
    return m_body;
}

void SlackUtility::Initialize(std::string token, std::string channelId) {
    Report().token = std::move(token);
    Report().channel = std::move(channelId);
}

void SlackUtility::InitializeFromEnvironment() {
    const auto read = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    Initialize(read("ZELT_REPORT_TOKEN"), read("ZELT_REPORT_CHANNEL"));
    const auto message = read("ZELT_REPORT_MESSAGE_URL");
    const auto file = read("ZELT_REPORT_FILE_URL");
    // SetEndpoints replaces both addresses. With only one variable set the other endpoint becomes
    // empty and its posts are refused; with neither set, earlier endpoints stay.
    if (!message.empty() || !file.empty()) SetEndpoints(message, file);
}

void SlackUtility::SetEndpoints(std::string postMessageUrl, std::string postFileUrl) {
    Report().messageUrl = std::move(postMessageUrl);
    Report().fileUrl = std::move(postFileUrl);
}

void SlackUtility::SetTransport(Engine::IWebTransport* transport) { Report().transport = transport; }

void SlackUtility::Reset() { Report() = ReportSettings{}; }

Engine::Task<std::string> SlackUtility::PostMessageTask(std::string text, std::string threadTimeStamp) {
    MultipartForm form = StartForm(k_channelField);
    form.AddField(k_textField, text);
    form.AddField(k_threadTSField, threadTimeStamp);
    return SendRequestTask(Report().messageUrl, std::move(form));
}

Engine::Task<std::string> SlackUtility::PostSnippetTask(std::string text, std::string threadTimeStamp, std::string fileName) {
    MultipartForm form = StartForm(k_channelsField);
    form.AddField(k_contentField, text);
    form.AddField(k_threadTSField, threadTimeStamp);
    form.AddField(k_fileNameField, fileName);
    return SendRequestTask(Report().fileUrl, std::move(form));
}

std::string SlackUtility::EncodePng(const ReportPicture& picture) {
    // The buffer must match the dimensions exactly: a 2 by 2 RGB picture needs 12 bytes. Widening
    // the width first keeps the product out of int arithmetic.
    if (picture.width <= 0 || picture.height <= 0 || (picture.channels != 3 && picture.channels != 4) ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * picture.channels)
        throw Engine::InvalidOperationError("The picture cannot be read.");
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const auto* p = &picture.pixels[i * picture.channels];
        // RGB input gets full alpha: the bytes 0x11, 0x22, 0x33 become 0xff332211.
        const std::uint32_t a = picture.channels == 4 ? p[3] : 0xffu;
        // The texture's pixels are RGBA in memory order.
        rgba[i] = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
                  (a << 24);
    }
    const auto texture = Engine::Texture::FromPixels(picture.width, picture.height, rgba);
    const auto png = Engine::EncodePng(*texture);
    return std::string(png.begin(), png.end());
}

Engine::Task<std::string> SlackUtility::PostTextureTask(const ReportPicture& picture, std::string threadTimeStamp, std::string fileName,
                                                         std::string text) {
    // This is a plain function, not a coroutine: the picture is encoded before the task is
    // returned, so the reference is not used afterwards. An unreadable picture throws from the
    // call itself.
    MultipartForm form = StartForm(k_channelsField);
    form.AddField(k_threadTSField, threadTimeStamp);
    form.AddField(k_initialCommentField, text);
    form.AddField(k_titleField, fileName);
    form.AddFile(k_fileField, fileName, k_textureMimeType, EncodePng(picture));
    return SendRequestTask(Report().fileUrl, std::move(form));
}

Engine::Task<std::string> SlackUtility::PostScreenshotTask(std::string threadTimeStamp, std::string text, std::string fileName) {
    // The frame is finished before it is read.
    auto& runner = Engine::SceneNode::Create("Runner");
    co_await Engine::Yield(Engine::FramePhase::EndOfFrame);
    Engine::Destroy(runner);
    ReportPicture picture = co_await CaptureScreenTask();
    co_return co_await PostTextureTask(picture, std::move(threadTimeStamp), std::move(fileName), std::move(text));
}

namespace {
std::function<Engine::Task<ReportPicture>()>& ScreenCapture() {
    static std::function<Engine::Task<ReportPicture>()> capture;
    return capture;
}
}  // namespace

void SlackUtility::SetScreenCapture(std::function<Engine::Task<ReportPicture>()> capture) { ScreenCapture() = std::move(capture); }

Engine::Task<ReportPicture> SlackUtility::CaptureScreenTask() {
    if (!ScreenCapture()) throw Engine::InvalidOperationError("No screen to capture.");
    co_return co_await ScreenCapture()();
}

Engine::Task<std::string> SlackUtility::SendRequestTask(std::string url, MultipartForm form) {
    auto& settings = Report();
    if (settings.token.empty() || settings.channel.empty()) {
        Engine::Log::Warning("SlackUtility: no token or channel set; nothing is sent.");
        co_return std::string();
    }
    if (!IsHttps(url)) {
        Engine::Log::Error("SlackUtility: the endpoint is not an https address; nothing is sent.");
        co_return std::string();
    }
    if (!settings.transport) {
        Engine::Log::Error("SlackUtility: no transport; nothing is sent.");
        co_return std::string();
    }
    Engine::WebClient client(*settings.transport);
    // The form is a by-value parameter and lives in the coroutine's frame, which keeps the body in
    // place while the request is pending.
    Engine::WebResponse response = co_await client.PostAsync(std::move(url), form.ContentType(), form.Body());
    if (!response.succeeded) {
        Engine::Log::Error(Redacted(response.error));
        co_return std::string();
    }
    const std::string body(response.body.begin(), response.body.end());
    // A request can succeed while the service refuses the post, so an "error" key in the reply
    // also ends with "".
    const auto marker = body.find("\"error\":");
    if (marker != std::string::npos && marker >= 1) {
        Engine::Log::Error(Redacted(body));
        co_return std::string();
    }
    co_return GetTimeStampFromJson(body);
}

std::string SlackUtility::GetTimeStampFromJson(std::string_view json) {
    // The opening quote is part of the pattern, so "thread_ts" does not match. The second pattern
    // then takes the number out of the entry: {"ok":true,"ts":"1700.25"} gives 1700.25.
    static const std::regex entry("\"ts\":\"[0-9]+.[0-9]+\"");
    static const std::regex number("[0-9]+.[0-9]+");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(json.begin(), json.end(), match, entry)) return {};
    const std::string found = match.str();
    std::smatch inner;
    if (!std::regex_search(found, inner, number)) return {};
    return inner.str();
}

}  // namespace Zelt::App::DebugTools
