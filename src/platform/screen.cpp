/*
 * Reports the horizontal DPI, the primary screen's width and the system version. Each getter first
 * looks for facts set by SetScreenFactsForTest, which override all three together until they are
 * cleared; otherwise it asks Qt again on every call.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <cmath>
#include <optional>

namespace pf
{

namespace
{

struct ScreenFacts {
    int horizontalDpi;
    int screenWidthPixels;
    OsVersion version;
};

// Returns a reference to the one shared copy, so assigning to or resetting the result changes what
// the getters see.
std::optional<ScreenFacts> &testFacts()
{
    static std::optional<ScreenFacts> facts;
    return facts;
}

QScreen *primaryScreen()
{
    // Only a QGuiApplication has screens; with a plain QCoreApplication, or none yet, the null
    // result makes the getters return -1.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

int HorizontalDpi()
{
    if (testFacts())
        return testFacts()->horizontalDpi;
    const QScreen *screen = primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : -1;
}

int ScreenWidthPixels()
{
    if (testFacts())
        return testFacts()->screenWidthPixels;
    const QScreen *screen = primaryScreen();
    return screen ? screen->geometry().width() : -1;
}

OsVersion GetOsVersion()
{
    if (testFacts())
        return testFacts()->version;
#ifdef Q_OS_WIN
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    return {current.majorVersion(), current.minorVersion(), kPlatformWindowsNt};
#else
    // "6.1.0-18-amd64" -> 6, 1
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(QSysInfo::kernelVersion());
    OsVersion version;
    version.platformId = kPlatformNotWindows;
    if (match.hasMatch()) {
        version.major = match.captured(1).toInt();
        // Without a minor part the second capture is empty and toInt gives 0.
        version.minor = match.captured(2).toInt();
    }
    return version;
#endif
}

void SetScreenFactsForTest(int horizontalDpi, int screenWidthPixels, OsVersion version)
{
    testFacts() = ScreenFacts{horizontalDpi, screenWidthPixels, version};
}

void ClearScreenFactsForTest()
{
    testFacts().reset();
}

} // namespace pf
