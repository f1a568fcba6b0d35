#include <Quenda2/signin/LinkOpener.h>

#include <QDesktopServices>

namespace quenda::signin {
namespace {

class DesktopLinkOpener final : public LinkOpener {
public:
    void open(const QUrl& url) override
    {
        // The address comes from the backend's table: only a web page may be opened from it.
        if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
            QDesktopServices::openUrl(url);
        }
    }
};

} // namespace

LinkOpener& desktopLinkOpener()
{
    static DesktopLinkOpener opener;
    return opener;
}

} // namespace quenda::signin
