// A week of a monitoring station at one reading a second, 604,800 readings, through the
// station's logic in virtual time: each reading into the day's journal and published, the
// minutes closed, an alarm now and then, and at each midnight the day written as its graph
// file and CSV. The journal lives on /dev/shm where there is one, so the disk's syncs do not
// swamp what is measured. Memory must stay flat (the counters give the growth of the heap in
// use and of the resident set from the end of the first day to the end of the week) and no
// day's files may take more than a second (day_write_max_s).
#include "MemoryUse.h"

#include "monitor/DayFiles.h"
#include "monitor/MonitorStation.h"

#include "core/DateTime.h"
#include "core/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

class QuietLog final : public StationLog {
public:
    void log(LogPriority, const QString&) override {}
};

// A broker that takes everything and acknowledges it at the next reading.
class Broker final : public MqttTransport {
public:
    std::optional<int> send(const MqttMessage& message) override
    {
        if (message.qos > 0)
            pending.push_back(next);
        return next++;
    }
    std::vector<int> pending;
    int next = 1;
};

// The day's files, each write timed.
class TimedDays final : public DayOutput {
public:
    explicit TimedDays(DayFiles& files) : m_files(files) {}
    std::optional<QString> writeDay(const DayReadings& day) override
    {
        QElapsedTimer timer;
        timer.start();
        std::optional<QString> error = m_files.writeDay(day);
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e9);
        ++days;
        return error;
    }
    double longest = 0;
    int days = 0;

private:
    DayFiles& m_files;
};

void BM_MonitorWeek(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/bench-monitor-XXXXXX") : QString());
        VirtualClock clock(0, *encodeDate(2027, 1, 4) + 0.5 / 86'400.0);
        QuietLog log;
        Broker broker;
        MqttSender sender(broker, 20'000);
        DayFiles files(dir.path(), 75.0f, QTimeZone::systemTimeZone());
        TimedDays days(files);
        MonitorStation station({dir.path(), "bench", "noise", QTimeZone::systemTimeZone(), 1.0, 75.0f, 0}, clock, days,
            log, [] { return qint64(1) << 40; }, &sender);
        station.start();
        sender.connected();
        double heap = 0, resident = 0;
        std::uint32_t seed = 1;
        for (int second = 0; second < 7 * 86'400; ++second) {
            clock.advance(1000);
            seed = seed * 1'103'515'245u + 12'345u;
            LiveReading r;
            r.receivedAt = clock.now();
            r.level = 45.0f + float(seed >> 16 & 0x1FF) / 16.0f;
            r.weightingA = true;
            r.fastWeighting = true;
            station.takeReading(r);
            station.tick();
            for (int id : broker.pending)
                sender.acknowledged(id);
            broker.pending.clear();
            if (second == 86'400 + 60) {
                heap = heapInUseKib();
                resident = residentKib();
            }
        }
        state.counters["days_written"] = days.days;
        state.counters["day_write_max_s"] = days.longest;
        state.counters["heap_growth_kib"] = heapInUseKib() - heap;
        state.counters["rss_growth_kib"] = residentKib() - resident;
        state.counters["queue_left"] = double(sender.waiting());
    }
}
BENCHMARK(BM_MonitorWeek)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
