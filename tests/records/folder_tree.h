#pragma once
// Everything under a folder as one comparable value, for tests that check a run left a folder as
// it was, or changed only what it should.

#include "platform/folder_run_lock.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <map>
#include <sys/stat.h>

namespace records_test
{

// The names of a folder's listing but the class tools' lock file, which the tools make once and
// every run rewrites: a test of what a run left in a class folder looks past it.
inline QStringList WithoutToolsLock(QStringList names)
{
    names.removeAll(QLatin1String(pf::kFolderRunLockName));
    return names;
}

// Every file and folder under a folder, by path, as a comparable text: its type, mode and owner,
// and a regular file's bytes. A pipe is noted, never opened. The class tools' lock file, which
// every run rewrites with who holds it and which stays after it, is left out.
inline std::map<QString, QByteArray> Tree(const QString &root)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String(pf::kFolderRunLockName))
            continue;
        struct stat status = {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        QByteArray &entry = tree[path.mid(root.size())];
        entry =
            QByteArray::number(status.st_mode, 8) + ' ' + QByteArray::number(status.st_uid) + ' ';
        if (S_ISREG(status.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                entry += file.readAll();
        }
    }
    return tree;
}

} // namespace records_test
