/*
 * Fills the consent dialog through the shared base and opens its two linked pages. A click on a
 * link runs from the connected button through OnClickURL1 or OnClickURL2 to OpenUrlInBrowser,
 * which checks the address and hands it to the set opener or to xdg-open; the running wait is not
 * ended by it.
 */
#include "ui/dialog/PermissionDialog.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/runtime/Log.h"
#include "engine/text/Strings.h"

extern char** environ;

namespace Zelt::App::Dialog {

namespace {

// A static inside a function is built on first use, so an opener can be set at any point of the
// start-up.
PermissionDialog::UrlOpener& Opener() {
    static PermissionDialog::UrlOpener opener;
    return opener;
}

bool IsWebAddress(const std::string& url) {
    const std::string lower = Engine::ToLowerAscii(url);
    if (!(lower.starts_with("http://") || lower.starts_with("https://"))) return false;
    // Refuses control characters, the space (0x20) and DEL. Without the cast, a UTF-8 byte such as
    // 0xC3 would be negative where char is signed, and be refused too.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F) return false;
    return true;
}

}  // namespace

// An empty opener brings back the xdg-open path.
void PermissionDialog::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

void PermissionDialog::OpenUrlInBrowser(const std::string& url) {
    // Checked before the opener is chosen, so a replacement also receives only addresses that
    // pass.
    if (!IsWebAddress(url)) {
        Engine::Log::Warning("PermissionDialog: not a web address, not opened: " + url);
        return;
    }
    if (UrlOpener& opener = Opener()) {
        opener(url);
        return;
    }
    // No shell: the address is one argument of xdg-open, so nothing in it can become a command.
    std::string program = "xdg-open";
    // posix_spawnp takes non-const argument pointers, hence the local copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Engine::Log::Warning("PermissionDialog: cannot start xdg-open for " + url);
        return;
    }
    int status = 0;
    (void)waitpid(pid, &status, WNOHANG);
}

PermissionDialog& PermissionDialog::Setup(const std::string& title, const std::string& message,
                                          const std::vector<DialogButtonData>& buttonDatas) {
    SetTitle([title](const std::string&) { return title; });
    SetMessage([message](const std::string&) { return message; });
    return SetButtonTexts(buttonDatas);
}

PermissionDialog& PermissionDialog::SetTitle(const std::function<std::string(const std::string&)>& title) {
    SetTitleImpl(title);
    return *this;
}

PermissionDialog& PermissionDialog::SetMessage(const std::function<std::string(const std::string&)>& message) {
    SetMessageImpl(message);
    return *this;
}

PermissionDialog& PermissionDialog::SetButtonTexts(const std::vector<DialogButtonData>& buttonDatas) {
    // Passing true makes the position the answer: the first button returns 0, the second 1,
    // whatever index the data carries.
    SetButtonTextsImpl(buttonDatas, true);
    return *this;
}

PermissionDialog& PermissionDialog::SetButtonIndexs() {
    std::vector<DialogSelectableButton*> buttons = Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->SetIndex(static_cast<int>(i));
    if (UI::SelectableUIGroup* group = Group()) group->EnableUIs();
    return *this;
}

// The argument is ignored and the cancel button stays as the layout left it.
PermissionDialog& PermissionDialog::EnableCancelButton(bool) { return *this; }

void PermissionDialog::OnClickURL1() {
    if (!m_URL1_text.empty()) OpenUrlInBrowser(m_URL1_text);
}

void PermissionDialog::OnClickURL2() {
    if (!m_URL2_text.empty()) OpenUrlInBrowser(m_URL2_text);
}

void PermissionDialog::SetLinkButtons(Engine::Ui::Button* url1, Engine::Ui::Button* url2) {
    // The old connections go first, so a second call does not open a page twice per click. A null
    // button leaves its link unconnected.
    m_url1Click.Dispose();
    m_url2Click.Dispose();
    if (url1) m_url1Click = url1->OnClick().Connect([this] { OnClickURL1(); });
    if (url2) m_url2Click = url2->OnClick().Connect([this] { OnClickURL2(); });
}

}  // namespace Zelt::App::Dialog
