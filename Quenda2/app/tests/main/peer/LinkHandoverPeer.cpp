// The two ends of the single-instance hand-over as processes of their own, for its tests.
//
//   quenda-link-peer serve <folder> [options]   prints "ready" once it serves, then "link <url>"
//                                               or "front" for the first request handed over, and
//                                               exits 0; "other instance" or "not serving" and
//                                               exit 1 when it cannot serve
//       --busy-ms N            blocks its event loop for N ms once ready (a busy instance)
//       --timeout-ms N         the per-connection time-out
//       --as-user UID          serves as that user (needs root)
//   quenda-link-peer launch <folder> <link>     as the application starts: serves as "serve"
//                                               does when it is the first, else hands the link
//                                               over and exits 10
//   quenda-link-peer send <folder> <text>       one try: exit 0 delivered, 2 no instance, 3 refused
//   quenda-link-peer hand-over <folder> [link]  what a second process does (the front request
//                                               without a link): exit codes as send

#include <app/main/LinkHandover.h>
#include <app/main/LinkInbox.h>

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using quenda::app::LinkHandover;

int exitCodeOf(LinkHandover::SendResult result)
{
    switch (result) {
    case LinkHandover::SendResult::delivered:
        return 0;
    case LinkHandover::SendResult::noInstance:
        return 2;
    case LinkHandover::SendResult::refused:
        return 3;
    }
    return 4;
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// `launchLink`: what a second launch hands over instead of serving.
int serve(const char* folder, int argc, char** argv, int first, const char* launchLink = nullptr)
{
    int busy = 0;
    int timeout = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--busy-ms") == 0) {
            busy = value;
        } else if (std::strcmp(argv[i], "--timeout-ms") == 0) {
            timeout = value;
        } else if (std::strcmp(argv[i], "--as-user") == 0) {
            if (::setgid(static_cast<gid_t>(value)) != 0 || ::setuid(static_cast<uid_t>(value)) != 0) {
                say("not serving");
                return 1;
            }
        }
    }
    quenda::app::LinkInbox inbox;
    LinkHandover handover(folder, inbox);
    if (timeout > 0) {
        handover.setConnectionTimeout(std::chrono::milliseconds(timeout));
    }
    QObject::connect(&inbox, &quenda::app::LinkInbox::openURL, [](const QUrl& url) {
        std::printf("link %s\n", qPrintable(url.toString(QUrl::FullyEncoded)));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QObject::connect(&handover, &LinkHandover::frontRequested, [] {
        say("front");
        QCoreApplication::exit(0);
    });
    switch (handover.claim()) {
    case LinkHandover::Claim::serving:
        break;
    case LinkHandover::Claim::otherInstance:
        if (launchLink != nullptr) {
            const auto result = LinkHandover::handOver(folder, QUrl(QString::fromUtf8(launchLink)));
            return result == LinkHandover::SendResult::delivered ? 10 : exitCodeOf(result);
        }
        say("other instance");
        return 1;
    case LinkHandover::Claim::unavailable:
        say("not serving");
        return 1;
    }
    say("ready");
    if (busy > 0) {
        QThread::msleep(static_cast<unsigned long>(busy));
    }
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "serve") == 0) {
        return serve(argv[2], argc, argv, 3);
    }
    if (argc == 4 && std::strcmp(argv[1], "launch") == 0) {
        return serve(argv[2], argc, argv, 4, argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "send") == 0) {
        return exitCodeOf(LinkHandover::send(argv[2], QUrl(QString::fromUtf8(argv[3]))));
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "hand-over") == 0) {
        return exitCodeOf(LinkHandover::handOver(argv[2], argc == 4 ? QUrl(QString::fromUtf8(argv[3])) : QUrl()));
    }
    std::fprintf(stderr, "usage: quenda-link-peer serve|launch|send|hand-over <folder> ...\n");
    return 64;
}
