#pragma once
// PermissionDialog: the title scene's first-run consent dialog. A twin of the system dialog that numbers
// its buttons by position, keeps the cancel button the layout gave it, and opens two external pages.

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/ui/Selectable.h"
#include "ui/dialog/DialogWindowBase.h"

namespace Zelt::App::Dialog {

class PermissionDialog : public DialogWindowBase {
public:
    // The game's terms of use and privacy policy pages.
    static constexpr const char* k_termsOfUseUrl = "https://zelt.example/terms";
    static constexpr const char* k_privacyPolicyUrl = "https://zelt.example/privacy";
    // Opens an address in the system's browser; replaceable for tests.
    using UrlOpener = std::function<void(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);
    // Only http and https addresses, handed to xdg-open without a shell; others are refused and logged.
    static void OpenUrlInBrowser(const std::string& url);

    PermissionDialog& Setup(const std::string& title, const std::string& message,
                            const std::vector<DialogButtonData>& buttonDatas);
    PermissionDialog& SetTitle(const std::function<std::string(const std::string&)>& title);
    PermissionDialog& SetMessage(const std::function<std::string(const std::string&)>& message);
    // Captions and sounds from the data; each slot returns its position.
    PermissionDialog& SetButtonTexts(const std::vector<DialogButtonData>& buttonDatas);
    // Every slot returns its position; captions, sounds and visibility stay as the layout set them.
    PermissionDialog& SetButtonIndexs();
    // Does nothing: the cancel button keeps the state the layout gave it.
    PermissionDialog& EnableCancelButton(bool enabled);

    void SetUrls(std::string url1, std::string url2) {
        m_URL1_text = std::move(url1);
        m_URL2_text = std::move(url2);
    }
    void OnClickURL1();
    void OnClickURL2();
    const std::string& Url1() const { return m_URL1_text; }
    const std::string& Url2() const { return m_URL2_text; }
    // The layout's two link controls: a click opens the first or the second page.
    void SetLinkButtons(Engine::Ui::Button* url1, Engine::Ui::Button* url2);

private:
    Engine::Connection m_url1Click;
    Engine::Connection m_url2Click;
    std::string m_URL1_text;
    std::string m_URL2_text;
};

}  // namespace Zelt::App::Dialog
