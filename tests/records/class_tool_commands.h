#pragma once
// Running what a class tool's message prints, as its reader would: the tool beside the program,
// where the install puts it, and each printed command run in a shell by the account it addresses.

#include "as_account.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "platform/dialogs.h"
#include "platform/process.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace records_test
{

// The command a message gives on the indented line after `lead` ("with:"; the recorder turns the
// line ends into spaces), up to the end of that line.
inline QString CommandAfter(const QString &said, const QString &lead)
{
    const qsizetype at = said.indexOf(lead);
    if (at < 0)
        return QString();
    const QString rest = said.mid(at + lead.size()).trimmed();
    return rest.section(QStringLiteral("  "), 0, 0).section(u'\n', 0, 0).trimmed();
}

// The commands a message gives on lines of their own, indented by four blanks, in order.
inline QStringList GivenCommands(const QString &said)
{
    QStringList commands;
    for (const QString &line : said.split(u'\n'))
        if (line.startsWith(QStringLiteral("    ")))
            commands << line.mid(4);
    return commands;
}

// Runs a command as the account (root when none is given), as its reader types it into a shell.
inline bool Runs(const QString &command, const Account &account = {})
{
    const QByteArray line = InOwnHome(command, account).toLocal8Bit();
    return RunInChild([&] { return std::system(line.constData()) == 0; }, account)
        .output.endsWith("result:done\n");
}

// Runs a command as the account, as its reader types it into a shell: what it printed (its line
// ends as spaces), then "result:done" when it ended with status 0.
inline QString Printed(const QString &command, const Account &account)
{
    const QByteArray line = (InOwnHome(command, account) + QStringLiteral(" 2>&1")).toLocal8Bit();
    return RunInChild(
               [&] {
                   FILE *pipe = ::popen(line.constData(), "r");
                   if (!pipe)
                       return false;
                   QByteArray out;
                   char buffer[4096];
                   for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                       out.append(buffer, qsizetype(got));
                   const int status = ::pclose(pipe);
                   pf::MsgBox(QString::fromLocal8Bit(out));
                   return status == 0;
               },
               account)
        .output;
}

// The program's folder holds the class tool beside the program, as the install puts it: the
// build's, for the messages to name and the tests to run.
class ToolBesideTheProgram
{
  public:
    ToolBesideTheProgram() { pf::SetProgramFolderForTest(pf::test::BinaryDir(u"/..")); }
    ~ToolBesideTheProgram() { pf::SetProgramFolderForTest(QString()); }
};

} // namespace records_test
