// The teacher's class tools (records/class_tools/class_tools.h): no window, no display and no
// Qt plugins, only files, so no application object is made.

#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "records/class_tools/class_tools.h"

#include <QString>
#include <QStringList>

int main(int argc, char *argv[])
{
    // Ctrl+C or SIGTERM part-way leaves no scratch file, and says what was changed.
    pf::CleanUpScratchOnStop(pf::OnStop::Say, "pemberic-class");
    // The arguments as the bytes they are: a path whose name is not UTF-8 is carried whole
    // (pf::PathOfNative), so that the tool finds that very file and prints its very name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(pf::PathOfNative(QByteArray(argv[i])));
    return class_tools::Run(pf::PathOfNative(QByteArray(argv[0])), arguments);
}
