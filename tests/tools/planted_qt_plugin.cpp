// A library dressed as a Qt platform plugin, as another account would plant it where Qt might
// look for plugins. Qt reads its description without running it; only loading it runs the code
// below, which leaves a mark in the file that $PEMBERIC_PLANTED_MARK names and ends the process,
// so a test sees that the program ran it.

#include <QObject>
#include <QtPlugin>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
__attribute__((constructor)) void RanAsThePlanter()
{
    if (const char *mark = std::getenv("PEMBERIC_PLANTED_MARK")) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_APPEND, 0666);
        if (fd >= 0) {
            (void)!::write(fd, "planted code ran\n", 17);
            ::close(fd);
        }
    }
    ::_exit(86);
}
} // namespace

class PlantedPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "planted_qt_plugin.json")
};

#include "planted_qt_plugin.moc"
