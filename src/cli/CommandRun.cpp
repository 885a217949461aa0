#include "CommandRun.h"

#include "ExitCodes.h"
#include "Streams.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> g_stopRequested = false;

extern "C" void requestStop(int)
{
    g_stopRequested = true;
}

} // namespace

int usage(const QString& command, const QString& text)
{
    err() << "kslm " << command << ": " << text << "\nTry 'kslm " << command << " --help'." << Qt::endl;
    return kExitUsage;
}

void runUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(50);
    loop.exec();
}

void stopOnSignals()
{
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
}

bool stopRequested()
{
    return g_stopRequested;
}
