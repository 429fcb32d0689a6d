#pragma once
// Everything under a folder as one comparable value, for tests that check a run left a folder as
// it was, or changed only what it should.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <map>
#include <sys/stat.h>

namespace records_test
{

// Every file and folder under a folder, by path, as a comparable text: its type, mode and owner,
// and a regular file's bytes. A pipe is noted, never opened.
inline std::map<QString, QByteArray> Tree(const QString &root)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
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
