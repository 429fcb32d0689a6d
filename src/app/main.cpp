// The program has no command line: it starts with its main menu, whose start-up prepares the
// run, and ends when the menu's File > Exit or its close box ends it.

#include "shell/frm_menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Names the settings folder (~/.config/Pemberic).
    QApplication::setApplicationName(QStringLiteral("Pemberic"));
    LoadMainMenu();
    return app.exec();
}
