/*
 * Keeps one process-wide opener for openLink; while it is empty, links go to QDesktopServices.
 */
#include "LinkOpener.h"

#include <QDesktopServices>

#include <utility>

namespace platform::qt {

namespace {
LinkOpener& opener()
{
    // Built on first use, so static initialisers may call it too.
    static LinkOpener current;
    return current;
}
} // namespace

void openLink(const QUrl& url)
{
    if (const LinkOpener& open = opener()) {
        open(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

LinkOpener setLinkOpener(LinkOpener replacement) { return std::exchange(opener(), std::move(replacement)); }

} // namespace platform::qt
