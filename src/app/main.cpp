// The program has no command line: it starts with its main menu, whose start-up prepares the
// run, and ends when the menu's File > Exit or its close box ends it.

#include "platform/file_replace.h"
#include "platform/process.h"
#include "shell/frm_menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before the application object loads its first plugin.
    pf::KeepQtOutOfTheProgramFolder();
    // A stop part-way through a save leaves no scratch file beside the file saved.
    pf::CleanUpScratchOnStop(pf::OnStop::EndAsTheSignalWould);
    QApplication app(argc, argv);
    // Names the settings folder (~/.config/Pemberic).
    QApplication::setApplicationName(QStringLiteral("Pemberic"));
    LoadMainMenu();
    return app.exec();
}
