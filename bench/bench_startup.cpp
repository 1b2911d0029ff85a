// Start-up against its yardstick: the program and a bare window of the same size with the
// same Qt libraries (bench_barewindow), started in turns, each until its window is mapped.
//
//   xvfb-run -a bench_startup [rounds [program]]
//
// program: another build of Wendrix to measure against the same yardstick (an older one).
//
// Prints the medians in milliseconds from the start of the process and their ratio; then,
// started again in the same way, the longest the program did not answer in the three seconds
// after its window was mapped, while the browser engine starts.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the start until the program reported its window mapped, or with
// WENDRIX_REPORT_MAPPED=stalls the longest stall after that; -1 on failure.
double timeToMapped(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonicNs();
    process.start(program, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("stall "))
            return line.mid(6).toDouble();
    }
    for (const QByteArray &line : lines) {
        if (line.startsWith("mapped "))
            return (line.mid(7).toLongLong() - started) / 1e6;
    }
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString wendrixProgram =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(WENDRIX_EXECUTABLE);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WENDRIX_REPORT_MAPPED"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WENDRIX_NO_SPLASH"), QStringLiteral("1"));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QLatin1String(name));
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QLatin1String(name), folder);
    }
    // Never the real site, should the engine get that far.
    QDir().mkpath(home.filePath(QStringLiteral("XDG_CONFIG_HOME/Orbel")));
    QFile conf(home.filePath(QStringLiteral("XDG_CONFIG_HOME/Orbel/Wendrix.conf")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("[1.0]\nSiteURL=http://127.0.0.1:9/\n");
    conf.close();
    if (geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

    // One start of each first, unmeasured: the libraries come into the page cache.
    timeToMapped(wendrixProgram, environment);
    timeToMapped(QStringLiteral(BARE_WINDOW_EXECUTABLE), environment);
    std::vector<double> wendrix;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        const double program = timeToMapped(wendrixProgram, environment);
        const double yardstick = timeToMapped(QStringLiteral(BARE_WINDOW_EXECUTABLE), environment);
        if (program < 0 || yardstick < 0) {
            std::fprintf(stderr, "a window was not reported mapped\n");
            return 1;
        }
        wendrix.push_back(program);
        bare.push_back(yardstick);
    }
    const double w = median(wendrix);
    const double b = median(bare);
    std::printf("start until the window is mapped, median of %d: Wendrix %.0f ms, bare window %.0f ms, "
                "ratio %.2f\n",
                rounds, w, b, w / b);
    std::printf("Wendrix %.0f to %.0f ms, bare window %.0f to %.0f ms\n",
                *std::min_element(wendrix.begin(), wendrix.end()),
                *std::max_element(wendrix.begin(), wendrix.end()),
                *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));

    QProcessEnvironment stalls = environment;
    stalls.insert(QStringLiteral("WENDRIX_REPORT_MAPPED"), QStringLiteral("stalls"));
    std::vector<double> stalled;
    for (int round = 0; round < rounds; ++round) {
        const double longest = timeToMapped(wendrixProgram, stalls);
        if (longest < 0) {
            std::fprintf(stderr, "no stall was reported\n");
            return 1;
        }
        stalled.push_back(longest);
    }
    std::printf(
        "longest Wendrix did not answer in the 3 s after its window was mapped, median of %d: %.0f ms, "
        "at most %.0f ms\n",
        int(stalled.size()), median(stalled), *std::max_element(stalled.begin(), stalled.end()));
    return 0;
}
