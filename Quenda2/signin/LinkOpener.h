#pragma once

// Where the account screens open a web address (the web sign-in page): the desktop's default
// handler in the program, a recording stand-in in tests.

#include <QUrl>

namespace quenda::signin {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // The result of opening is not reported: a failure shows nothing.
    virtual void open(const QUrl& url) = 0;
};

// Hands http(s) addresses to the desktop's default browser; anything else is not opened.
LinkOpener& desktopLinkOpener();

} // namespace quenda::signin
