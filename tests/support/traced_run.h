#pragma once
// Runs one test of this test program again, under strace, with an environment variable that
// tells it what to do: the test's own run does the work, and the test that started it reads what
// the system was asked.

#include "support/hang_limit.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pf::test
{

struct TracedRun {
    bool ended = false; // it ended, with status 0, within the hang limit
    QString output;     // what the run printed
    QString trace;      // what strace wrote: one call a line, each descriptor with its path (-y)
};

// Runs the test `test` ("Suite.Name") of this program under `strace -f -y -e trace=<calls>`,
// with `variable` set to `value`; the trace is written into the file `traceFile`.
inline TracedRun RunTraced(const QString &test, const QString &variable, const QString &value,
                           const QString &calls, const QString &traceFile)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("/usr/bin/strace"),
              {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-e"),
               QStringLiteral("trace=") + calls, QStringLiteral("-o"), traceFile,
               QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
               QStringLiteral("--gtest_filter=") + test});
    TracedRun traced;
    traced.ended = run.waitForFinished(kHangLimitMs) && run.exitStatus() == QProcess::NormalExit &&
                   run.exitCode() == 0;
    traced.output = QString::fromLocal8Bit(run.readAll());
    QFile written(traceFile);
    if (written.open(QIODevice::ReadOnly))
        traced.trace = QString::fromLocal8Bit(written.readAll());
    return traced;
}

} // namespace pf::test
