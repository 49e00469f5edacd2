#pragma once
// Posting debug reports to the team chat service: a message, a text snippet as a file, a picture or a
// screenshot, each optionally as a reply under an earlier post. Nothing in the game calls it. The token
// and the channel come at run time from the caller (or the environment through InitializeFromEnvironment)
// and are kept in memory only: never logged, never stored. Posts go only to https endpoints, through
// the transport set with SetTransport; with no token, no channel, no endpoint or no transport nothing is
// sent and the post completes with "".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/WebClient.h"
#include "engine/task/Task.h"

namespace Zelt::App::DebugTools {

// A multipart/form-data body: text fields and file parts in the order added.
class MultipartForm {
public:
    explicit MultipartForm(std::string boundary = "zelt-report-boundary-7f3a9c1e");
    void AddField(std::string_view name, std::string_view value);
    void AddFile(std::string_view name, std::string_view fileName, std::string_view contentType, std::string_view data);
    std::string ContentType() const { return "multipart/form-data; boundary=" + m_boundary; }
    const std::string& Body() const;
    // A header parameter's value: quotes and backslashes escaped, line breaks and other control
    // characters dropped, so a name cannot end its header or start another.
    static std::string EscapeHeaderValue(std::string_view value);

private:
    std::string m_boundary;
    mutable std::string m_body;
    std::string m_parts;
};

// A picture in 8-bit channels, rows from the top.
struct ReportPicture {
    int width = 0;
    int height = 0;
    int channels = 4;  // 3 RGB or 4 RGBA
    std::vector<std::uint8_t> pixels;
};

class SlackUtility {
public:
    static constexpr const char* k_tokenField = "token";
    static constexpr const char* k_channelField = "channel";
    static constexpr const char* k_channelsField = "channels";
    static constexpr const char* k_threadTSField = "thread_ts";
    static constexpr const char* k_textField = "text";
    static constexpr const char* k_initialCommentField = "initial_comment";
    static constexpr const char* k_titleField = "title";
    static constexpr const char* k_fileNameField = "filename";
    static constexpr const char* k_contentField = "content";
    static constexpr const char* k_fileField = "file";
    static constexpr const char* k_textureMimeType = "image/png";
    static constexpr const char* k_defaultSnippetTitle = "info.txt";
    static constexpr const char* k_defaultTextureTitle = "texture.png";
    static constexpr const char* k_defaultScreenshotTitle = "screenshot.png";

    static void Initialize(std::string token, std::string channelId);
    // ZELT_REPORT_TOKEN and ZELT_REPORT_CHANNEL; the endpoints from ZELT_REPORT_MESSAGE_URL and
    // ZELT_REPORT_FILE_URL when set.
    static void InitializeFromEnvironment();
    static void SetEndpoints(std::string postMessageUrl, std::string postFileUrl);
    // Not owned; nullptr: nothing is sent.
    static void SetTransport(Engine::IWebTransport* transport);
    // Forgets token, channel, endpoints and transport.
    static void Reset();

    static Engine::Task<std::string> PostMessageTask(std::string text, std::string threadTimeStamp = {});
    static Engine::Task<std::string> PostSnippetTask(std::string text, std::string threadTimeStamp = {},
                                                     std::string fileName = k_defaultSnippetTitle);
    static Engine::Task<std::string> PostTextureTask(const ReportPicture& picture, std::string threadTimeStamp = {},
                                                     std::string fileName = k_defaultTextureTitle, std::string text = {});
    // Waits for the end of the frame, captures the screen and posts it as a picture.
    static Engine::Task<std::string> PostScreenshotTask(std::string threadTimeStamp = {}, std::string text = {},
                                                        std::string fileName = k_defaultScreenshotTitle);

    // Where screenshots come from (the application's render loop); none: a screenshot post fails.
    static void SetScreenCapture(std::function<Engine::Task<ReportPicture>()> capture);
    static Engine::Task<ReportPicture> CaptureScreenTask();

    static Engine::Task<std::string> SendRequestTask(std::string url, MultipartForm form);
    static std::string GetTimeStampFromJson(std::string_view json);
    // The picture as PNG bytes.
    static std::string EncodePng(const ReportPicture& picture);
};

}  // namespace Zelt::App::DebugTools
