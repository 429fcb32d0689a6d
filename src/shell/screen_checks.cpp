/*
 * Measures the display and identifies the Windows version when the main menu is activated, and
 * warns about unsuitable screens. MenuActivated is the way in and guards RunScreenChecks against
 * repeats. gScreenDPI and gOSVersion are both filled before the first warning can open.
 */
#include "shell/screen_checks.h"

#include "platform/dialogs.h"
#include "platform/screen.h"
#include "shell/frm_dpi_alert.h"

int32_t gScreenDPI = -1;
QString gOSVersion;
int16_t gMenuActivated = 0;

int32_t GetScreenDPI()
{
    return pf::HorizontalDpi();
}

void GetOSVersion()
{
    const pf::OsVersion version = pf::GetOsVersion();
    // Set first, so the early return and unmatched versions such as 10.0 keep it.
    gOSVersion = QStringLiteral("NOTA");
    // Other systems number their own versions; only Windows' own numbers name XP, Vista or 7.
    if (version.platformId != pf::kPlatformWindowsNt)
        return;
    if (version.major == 5 && version.minor == 1)
        gOSVersion = QStringLiteral("XP");
    else if (version.major == 6 && version.minor == 0)
        gOSVersion = QStringLiteral("VISTA");
    else if (version.major == 6 && version.minor == 1)
        gOSVersion = QStringLiteral("7");
}

int32_t GetScreenWidth()
{
    return pf::ScreenWidthPixels();
}

QString ScreenResolutionMessage()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("The screen resolution setting for your monitor") + crlf +
           QStringLiteral("is too low.  Some of the windows in the Orvanta lessons") + crlf +
           QStringLiteral("will be cut off.") + crlf + crlf +
           QStringLiteral("To fix this problem:") + crlf + crlf +
           QStringLiteral("   - Click OK below, then leave this program.") + crlf +
           QStringLiteral("   - Use the 'Display' choice in the Windows Control Panel") + crlf +
           QStringLiteral("     to set your screen resolution to 1024 x 768 or higher.") + crlf +
           QStringLiteral("   - Restart your PC, and then restart the Orvanta program.");
}

void RunScreenChecks()
{
    gScreenDPI = GetScreenDPI();
    GetOSVersion();
    // The usual 96 passes, 120 warns, and the -1 of an unmeasured screen passes too.
    if (gScreenDPI > 100)
        ShowDPIAlert();
    if (GetScreenWidth() <= 800)
        pf::MsgBox(ScreenResolutionMessage(), pf::vbOKOnly,
                   QStringLiteral("Screen Resolution Problem"));
}

void MenuActivated()
{
    // gMenuActivated is still 0 while a warning is open, so this flag is what stops a nested
    // activation from starting the checks again. The nested call still sets gMenuActivated to -1
    // itself.
    static bool checking = false;
    if (gMenuActivated == 0 && !checking) {
        checking = true;
        RunScreenChecks();
        checking = false;
    }
    gMenuActivated = -1;
}
