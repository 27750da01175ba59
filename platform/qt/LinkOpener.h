#pragma once
// Opening a link ("mailto:", "https:") with the user's own mail program or
// browser. The program leaves the desktop's handler in place; tests install
// one that records the links instead of starting anything.
#include <QUrl>

#include <functional>

namespace platform::qt {

using LinkOpener = std::function<void(const QUrl&)>;

// Hands url to the opener in force. The result is not looked at: an
// address the desktop cannot open is the desktop's to report.
void openLink(const QUrl& url);

// Installs opener (an empty one means QDesktopServices::openUrl) and gives
// back the one in force before.
LinkOpener setLinkOpener(LinkOpener opener);

// Holds an opener in force for its lifetime, then restores the previous one.
class LinkOpenerScope {
public:
    explicit LinkOpenerScope(LinkOpener opener) : m_previous(setLinkOpener(std::move(opener))) {}
    ~LinkOpenerScope() { setLinkOpener(std::move(m_previous)); }
    LinkOpenerScope(const LinkOpenerScope&) = delete;
    LinkOpenerScope& operator=(const LinkOpenerScope&) = delete;

private:
    LinkOpener m_previous;
};

} // namespace platform::qt
