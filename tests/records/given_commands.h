#pragma once
// What a tool's message gives to be pasted, as the tests that paste it read it: each command on
// an indented line of its own, with the account that runs it, and the files such a test watches,
// by inode and bytes, so that a paste that changed the wrong file is seen.

#include "as_account.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <initializer_list>
#include <sys/stat.h>
#include <vector>

namespace records_test
{

// A file as a test left it: which file (by inode), how many names it has, and what it holds.
struct Kept {
    ino_t inode = 0;
    nlink_t names = 0;
    QByteArray bytes;
    bool operator==(const Kept &other) const = default;
};

inline Kept KeptAt(const QString &path)
{
    Kept kept;
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return kept;
    kept.inode = info.st_ino;
    kept.names = info.st_nlink;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        kept.bytes = file.readAll();
    return kept;
}

// The commands a message gives, each on an indented line of its own, with the paragraph of text
// just before it (since the command or the paragraph before), which says who runs it.
struct PrintedCommand {
    QString lead;
    QString command;
};
inline std::vector<PrintedCommand> CommandsIn(const QString &said)
{
    std::vector<PrintedCommand> commands;
    QString lead;
    QString paragraph;
    for (const QString &line : said.split(u'\n')) {
        if (line.startsWith(QStringLiteral("    ")) && !line.trimmed().isEmpty()) {
            commands.push_back({paragraph.isEmpty() ? lead : paragraph, line.trimmed()});
            lead.clear();
            paragraph.clear();
        } else if (line.trimmed().isEmpty()) {
            if (!paragraph.isEmpty())
                lead = paragraph;
            paragraph.clear();
        } else {
            paragraph += line + u' ';
        }
    }
    return commands;
}

// The commands a message gives (CommandsIn), each with the account its paragraph names last as
// the one that runs it: one of the `known` accounts, or `otherwise` where it names none of them.
struct Given {
    QString command;
    Account runner;
};
inline std::vector<Given> GivenWithRunners(const QString &said,
                                           std::initializer_list<Account> known,
                                           const Account &otherwise)
{
    static const QRegularExpression account(QStringLiteral("the account (\\d+)"));
    std::vector<Given> given;
    for (const PrintedCommand &printed : CommandsIn(said)) {
        Account runner = otherwise;
        for (auto it = account.globalMatch(printed.lead); it.hasNext();) {
            const uid_t uid = it.next().captured(1).toUInt();
            for (const Account &one : known)
                if (one.uid == uid)
                    runner = one;
        }
        given.push_back({printed.command, runner});
    }
    return given;
}

} // namespace records_test
