// The two ends of the link hand-over as processes of their own, for the hand-over's tests.
//
//   quenda-link-peer serve <folder>        prints "ready" once it serves, then "link <url>" for the
//                                          first link handed over, and exits 0; "not serving"
//                                          and exit 1 when it cannot serve
//   quenda-link-peer send <folder> <text>  exit 0 delivered, 2 no instance, 3 refused

#include <app/main/LinkHandover.h>
#include <app/main/LinkInbox.h>

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) {
        quenda::app::LinkInbox inbox;
        quenda::app::LinkHandover handover(argv[2], inbox);
        QObject::connect(&inbox, &quenda::app::LinkInbox::openURL, &application, [](const QUrl& url) {
            std::printf("link %s\n", qPrintable(url.toString(QUrl::FullyEncoded)));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        if (!handover.listen()) {
            std::printf("not serving\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    if (argc == 4 && std::strcmp(argv[1], "send") == 0) {
        using quenda::app::LinkHandover;
        switch (LinkHandover::send(argv[2], QUrl(QString::fromUtf8(argv[3])))) {
        case LinkHandover::SendResult::delivered:
            return 0;
        case LinkHandover::SendResult::noInstance:
            return 2;
        case LinkHandover::SendResult::refused:
            return 3;
        }
    }
    std::fprintf(stderr, "usage: quenda-link-peer serve <folder> | send <folder> <link>\n");
    return 64;
}
