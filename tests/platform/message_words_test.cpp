// The bounds of what a message shows of a path and of a command, and how it shows a name
// another account chose.

#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Whether the shell (bash, dash) runs the script to a status of 0.
bool Runs(const char *shellName, const QByteArray &script)
{
    const pid_t shell = ::fork();
    if (shell == 0) {
        ::execlp(shellName, shellName, "-c", script.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    return pf::test::WaitForChild(shell, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool BashRuns(const QByteArray &script)
{
    return Runs("bash", script);
}

// How ls writes the one name in the folder as a shell word (--quoting-style=shell-escape).
std::string LsWrites(const QString &folder)
{
    QProcess ls;
    ls.setWorkingDirectory(folder);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    ls.setProcessEnvironment(environment);
    ls.start(QStringLiteral("ls"), {QStringLiteral("--quoting-style=shell-escape")});
    if (!ls.waitForFinished(60000))
        return "(ls did not end)";
    QByteArray written = ls.readAllStandardOutput();
    written.chop(1);
    // ls opens its quotes before it knows that the first character needs others: the empty pair
    // it leaves is no part of the name.
    if (written.startsWith("''") && written.size() > 2)
        written.remove(0, 2);
    return written.toStdString();
}

QString Long(int length, QChar fill = u'a')
{
    return QStringLiteral("/srv/") + QString(length - 10, fill) + QStringLiteral("/file");
}

TEST(ShownPath, KeepsAShortPathAndCutsALongOneKeepingItsStartAndEnd)
{
    const QString exact = Long(pf::kLongestShownPath);
    EXPECT_EQ(pf::ShownPath(exact), exact);
    EXPECT_EQ(pf::ShownPath(QString()), QString());
    for (const int length : {pf::kLongestShownPath + 1, 4096, 100000}) {
        SCOPED_TRACE(length);
        const QString cut = pf::ShownPath(Long(length));
        EXPECT_LE(cut.size(), pf::kLongestShownPath);
        EXPECT_TRUE(cut.startsWith(QStringLiteral("/srv/aaa")));
        EXPECT_TRUE(
            cut.contains(QStringLiteral("aaa/file (cut: a path of %1 characters)").arg(length)))
            << cut.toStdString();
        EXPECT_TRUE(cut.contains(QChar(0x2026)));
    }
}

TEST(ShownCommand, PrintsACommandWholeOrNotAtAll)
{
    const QString fits = QStringLiteral("chmod 640 ") + Long(pf::kLongestShownPath);
    EXPECT_EQ(pf::ShownCommand(fits), fits);
    const QString tooLong = QStringLiteral("chmod 640 ") + Long(pf::kLongestShownPath + 1);
    const QString shown = pf::ShownCommand(tooLong);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("(the command cannot be shown whole")));
    EXPECT_FALSE(shown.contains(QStringLiteral("chmod")));
    // Words with blanks between them, each short, that make a command longer than a page.
    QString words = QStringLiteral("mv -n -T '");
    for (int i = 0; i < 2000; ++i)
        words += QStringLiteral("dir ");
    words += u'\'';
    EXPECT_TRUE(pf::ShownCommand(words).startsWith(QStringLiteral("(the command cannot")));
}

// Every message the program shows passes through the bound: a long path in its text is cut,
// a command line that names one is replaced by the note, and the rest stays word for word.
TEST(BoundedMessage, CutsLongPathsInTextAndWithholdsCommandsThatNameThem)
{
    const QString path = Long(100000);
    const QString message = QStringLiteral("The file ") + path +
                            QStringLiteral(" cannot be read.\r\n\r\nIts owner runs:\r\n\r\n"
                                           "    chmod 640 ") +
                            path + QStringLiteral("\r\n\r\nThen log in again.");
    const QString bounded = pf::BoundedMessage(message);
    EXPECT_LT(bounded.size(), 1000);
    EXPECT_TRUE(bounded.startsWith(QStringLiteral("The file /srv/aaa")));
    EXPECT_TRUE(bounded.contains(QStringLiteral("aaa/file (cut: a path of 100000 characters) "
                                                "cannot be read.\r\n\r\nIts owner runs:\r\n\r\n"
                                                "    (the command cannot be shown whole")))
        << bounded.toStdString();
    EXPECT_TRUE(bounded.endsWith(QStringLiteral("\r\n\r\nThen log in again.")));
    EXPECT_FALSE(bounded.contains(QStringLiteral("chmod")));
    const QString plain = QStringLiteral("Nothing long here.\r\n\r\n    chmod 640 /srv/a");
    EXPECT_EQ(pf::BoundedMessage(plain), plain);
    EXPECT_EQ(pf::BoundedMessage(bounded), bounded);

    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("(cut: a path of 100000 characters)"));
    pf::MsgBox(message);
    EXPECT_EQ(questions.unanswered(), 0);
}

// A name is shown in double quotes, whole when short, every character that could pass for more
// of the message spelled out, and never on more than one line.
TEST(ShownName, QuotesANameAndSpellsOutWhatCouldPassForTheMessage)
{
    struct Case {
        const char *what;
        QByteArray name;
        QString shown;
    };
    const Case cases[] = {
        {"a plain name", "python3", QStringLiteral("\"python3\"")},
        {"line breaks and an indented command", "x\n\n   rm -r ~ #",
         QStringLiteral("\"x\\n\\n   rm -r ~ #\"")},
        {"a tab and a carriage return", "a\tb\rc", QStringLiteral("\"a\\tb\\rc\"")},
        {"an escape that would steer a terminal", "\x1b[2Jx", QStringLiteral("\"\\x1b[2Jx\"")},
        {"DEL", "a\x7f", QStringLiteral("\"a\\x7f\"")},
        {"quote characters and a backslash", "say \"hi\" it's \\",
         QStringLiteral("\"say \\\"hi\\\" it's \\\\\"")},
        {"bytes that are not UTF-8", "a\xff\xc3(\xe2\x82",
         QStringLiteral("\"a\\xff\\xc3(\\xe2\\x82\"")},
        {"an overlong form of a slash", "\xc0\xaf", QStringLiteral("\"\\xc0\\xaf\"")},
        {"letters of other languages stay", "J\xc3\xbcrgen \xce\xb1",
         QStringLiteral("\"J\u00fcrgen \u03b1\"")},
        {"a direction override and a line separator",
         "a\xe2\x80\xae"
         "b\xe2\x80\xa8"
         "c",
         QStringLiteral("\"a\\u202eb\\u2028c\"")},
        {"a control character of the second set",
         "a\xc2\x85"
         "b",
         QStringLiteral("\"a\\u0085b\"")},
        {"nothing", "", QStringLiteral("\"\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pf::ShownName(c.name).toStdString(), c.shown.toStdString());
        EXPECT_EQ(pf::ShownName(QString::fromUtf8(c.name)).contains(u'\n'), false);
    }
    // A long name is cut after its start, saying how long it was, and every escape stays whole.
    const QByteArray thousand = QByteArray(998, 'n') + "\n\n";
    const QString cut = pf::ShownName(thousand);
    EXPECT_LE(cut.size(), pf::kLongestShownName + 40) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(QStringLiteral("\"nnn"))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QStringLiteral("\"") + QChar(0x2026) +
                             QStringLiteral(" (cut: a name of 1000 bytes)")))
        << cut.toStdString();
    const QString escapes = pf::ShownName(QByteArray(1000, '\n'));
    EXPECT_TRUE(escapes.startsWith(QStringLiteral("\"\\n\\n"))) << escapes.toStdString();
    EXPECT_TRUE(escapes.contains(QStringLiteral("\\n\"") + QChar(0x2026))) << escapes.toStdString();
    EXPECT_FALSE(escapes.contains(u'\n'));
}

// An account's name the system's tools would make is shown as it is; any other is quoted as a
// name another account chose.
TEST(ShownAccountName, ShowsAPlainNameAsItIsAndQuotesAnyOther)
{
    EXPECT_EQ(pf::ShownAccountName("ann96"), "ann96");
    EXPECT_EQ(pf::ShownAccountName("j.doe_2-x"), "j.doe_2-x");
    EXPECT_EQ(pf::ShownAccountName("x\n   rm -r ~ #").toStdString(), "\"x\\n   rm -r ~ #\"");
    EXPECT_EQ(pf::ShownAccountName("-rf").toStdString(), "\"-rf\"");
    EXPECT_EQ(pf::ShownAccountName("J\xc3\xbcrgen").toStdString(), "\"J\xc3\xbcrgen\"");
    EXPECT_EQ(pf::ShownAccountName(QByteArray(40, 'a')).left(2).toStdString(), "\"a");
}

// A message's own line breaks stay; any other control character in it is spelled out, so that
// nothing a message carries steers the terminal it is printed on.
TEST(BoundedMessage, SpellsOutControlCharactersButKeepsItsLineBreaks)
{
    const QString message = QStringLiteral("The file a\x1b[2Jb is \x07locked.\r\n\r\n    mend\tit");
    EXPECT_EQ(pf::BoundedMessage(message).toStdString(),
              "The file a\\x1b[2Jb is \\x07locked.\r\n\r\n    mend\tit");
    const QString separated = QStringLiteral("one") + QChar(0x2028) + QStringLiteral("two");
    EXPECT_EQ(pf::BoundedMessage(separated), QStringLiteral("one\\u2028two"));
}

// Which words a command may carry: every byte UTF-8 and every character one that plain single
// quotes hold as itself and a reader sees as it is. A control character, a line break, a format
// character or a byte that is not UTF-8 makes a word unprintable; a letter past ASCII (Mathé in
// UTF-8) does not, nor does anything a shell acts on, which single quotes carry.
TEST(PrintableWord, TellsWhatPlainSingleQuotesCarry)
{
    const struct {
        QByteArray word;
        bool printable;
    } cases[] = {
        {"/srv/shared/Math\xc3\xa9", true},
        {"/srv/shared/Math\xe9", false},
        {"n\xff\xfe", false},
        {"\xed\xb2\x80", false}, // a surrogate's bytes: no UTF-8
        {"RECORDS.DAT\n", false},
        {"x\ry", false},
        {"a\tb", false},
        {"e\x1b[2J", false},
        {"d\x7f", false},
        {"c1\xc2\x85x", false},       // U+0085, a control character
        {"\xc2\xad", false},          // a soft hyphen, a format character
        {"a\xe2\x80\xae", false},     // a direction mark
        {"a\xe2\x80\xa8", false},     // a line separator
        {"a\xe2\x80\xa9", false},     // a paragraph separator
        {"\xef\xbb\xbfx", false},     // U+FEFF, a format character that a reader does not see
        {"p\xee\x80\x80", false},     // U+E000, a private-use character
        {"p\xf3\xb0\x80\x80", false}, // U+F0000, a private-use character past U+FFFF
        {"u\xcd\xb8", false},         // U+0378, no character at all
        {"a$'\\351'b", true},         // what dash would read: plain characters
        {"a b$(c)*`d`;e|f'g\"h", true},
        {"caf\xc3\xa9 \xf0\x9f\x92\x80", true},
        {"", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(pf::PrintableWord(c.word), c.printable);
        EXPECT_EQ(pf::PrintableWord(pf::PathOfNative(c.word)), c.printable);
        // A printable word is a shell word; an unprintable one never holds the shell's $'...'.
        EXPECT_FALSE(pf::BoundedMessage(pf::ShellWord(c.word)).contains(QStringLiteral("$'")) &&
                     !c.printable);
    }
}

// A word of a printed command in single quotes, an apostrophe outside them; a word that needs
// more (a line break, an escape) has no shell word: a command line that holds it is a shell
// comment that says so, and prose shows it as ShownName does, with what a shell acts on escaped.
TEST(ShellWord, SpellsOutControlCharactersInTheShellsQuotes)
{
    EXPECT_EQ(pf::ShellWord(QStringLiteral("/srv/a/RECORDS.DAT")), "/srv/a/RECORDS.DAT");
    EXPECT_EQ(pf::ShellWord(QStringLiteral("it's here")), "'it'\\''s here'");
    EXPECT_EQ(pf::ShellWord(QStringLiteral("a b$(c)*")), "'a b$(c)*'");
    EXPECT_EQ(pf::ShellWord(QString()), "''");
    const QString odd = QStringLiteral("x\n\n   rm -r ~ #'\\$`\x1b");
    const QString word = pf::ShellWord(odd);
    EXPECT_FALSE(word.contains(u'\n'));
    const QString said = pf::BoundedMessage(QStringLiteral("The file ") + word + u'.');
    EXPECT_EQ(said.toStdString(), "The file \"x\\n\\n   rm -r ~ #'\\\\\\$\\`\\x1b\".");
    const QString command = pf::BoundedMessage(QStringLiteral("    rm -- ") + word);
    EXPECT_TRUE(command.startsWith(QStringLiteral("    # No command is given here: \"x\\n")))
        << command.toStdString();
    EXPECT_FALSE(command.contains(QStringLiteral("rm --"))) << command.toStdString();
    // A mark that turns the text's direction around, or breaks its line, makes no command either.
    for (const char *marked : {"a\u202Eb", "a\u2028b"})
        EXPECT_TRUE(pf::BoundedMessage(QStringLiteral("    rm -- ") +
                                       pf::ShellWord(QString::fromUtf8(marked)))
                        .startsWith(QStringLiteral("    # No command")));
    // A comment that names it stays the comment it was.
    EXPECT_EQ(pf::BoundedMessage(QStringLiteral("    # not ") + word),
              QStringLiteral("    # not \"x\\n\\n   rm -r ~ #'\\\\\\$\\`\\x1b\""));
    // The shell reads a printable word back as the name it spells, dash as bash.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString printable = QStringLiteral("x 'y' $(z) \\ `w`");
    for (const char *shell : {"bash", "dash"}) {
        const QString out = dir.filePath(QLatin1String(shell));
        ASSERT_TRUE(
            Runs(shell,
                 ("printf %s " + pf::ShellWord(printable) + " > " + pf::ShellWord(out)).toUtf8()));
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), printable.toUtf8());
    }
}

// A name whose bytes are not UTF-8 is named in words by its bytes' escapes, never by a stand-in
// character, in prose and in the comment that stands where a command would have been.
TEST(ShellWord, WritesBytesThatAreNotUtf8AsTheShellsEscapes)
{
    const struct {
        QByteArray name;
        const char *word; // the shell word; empty where there is none
        const char *shown;
    } cases[] = {
        {"n\xff\xfe", "", "\"n\\xff\\xfe\""},
        {"it's \xe9t\xe9", "", "\"it's \\xe9t\\xe9\""},
        {"\x1b[31m\xc3", "", "\"\\x1b[31m\\xc3\""},
        {"caf\xc3\xa9 menu", "'caf\xc3\xa9 menu'", "\"caf\xc3\xa9 menu\""},
        {"RECORDS.DAT", "RECORDS.DAT", "\"RECORDS.DAT\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString word = pf::ShellWord(c.name);
        EXPECT_EQ(pf::ShellWord(pf::PathOfNative(c.name)), word);
        EXPECT_FALSE(word.contains(QChar(0xfffd)));
        EXPECT_EQ(pf::ShownName(c.name).toUtf8().toStdString(), std::string(c.shown));
        const QString said = pf::BoundedMessage(QStringLiteral("at ") + word);
        const QString command = pf::BoundedMessage(QStringLiteral("    rm -- ") + word);
        if (*c.word) {
            EXPECT_EQ(word.toUtf8().toStdString(), std::string(c.word));
            EXPECT_EQ(command, QStringLiteral("    rm -- ") + word);
        } else {
            EXPECT_EQ(said.toUtf8().toStdString(), "at " + std::string(c.shown));
            EXPECT_TRUE(command.startsWith(QStringLiteral("    # No command is given here: ") +
                                           QString::fromUtf8(c.shown)))
                << command.toStdString();
        }
    }
}

// Every printable word is written as `ls --quoting-style=shell-escape` writes the name of a file
// made with it, judged to its last byte; a name that needs ls's $'...' (a line break, a carriage
// return or a tab at its end, a control character, a byte that is not UTF-8) makes no command.
// The line a message prints, pasted into bash and into dash, removes that very name and nothing
// else, or, where no command is given, nothing at all; nothing in a name runs. A pattern
// character (`*`, `?`, `[`) is quoted: the word matches no other name beside it.
TEST(ShellWord, IsWrittenAsLsWritesANameAndRunsNowhere)
{
    if (::access("/bin/dash", X_OK) != 0 && ::access("/usr/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "dash is not installed";
    // word: the shell word, or empty where a command naming it is none. asLs: whether ls writes
    // it the same (ls puts a name that has an apostrophe and nothing else to quote in double
    // quotes, and leaves a{b,c} bare, which bash makes two words of). beside: names the word,
    // read as a pattern, would also match, which lie beside it and stay.
    const struct {
        QByteArray name;
        const char *word;
        bool asLs;
        QList<QByteArray> beside = {};
    } cases[] = {
        {"RECORDS.DAT", "RECORDS.DAT", true},
        {"RECORDS.DAT\n", "", false},
        {"STUDENTS.DAT\r", "", false},
        {"RECORDS.DAT\t", "", false},
        {"\n", "", false},
        {"x\n';touch PWN1 #", "", false},
        {"x\x01';touch PWN2 #", "", false},
        {"n\xff\xfe';touch PWN3 #", "", false},
        {"\xc2\xad';touch PWN4 #", "", false},
        {"a\xe2\x80\xae';touch PWN5 #", "", false},
        {"a\xe2\x80\xa8"
         "b",
         "", false},
        // A paragraph separator, a private-use character and one no character is assigned to
        // show as anything or nothing, each as a font has it: a reader could not type what is
        // seen, and a message would show its escape, which names another file.
        {"a\xe2\x80\xa9"
         "b';touch PWN8 #",
         "", false},
        {"p\xee\x80\x80';touch PWN9 #", "", false},
        {"q\xf3\xb0\x80\x80", "", false},
        {"u\xcd\xb8';touch PWN10 #", "", false},
        {"\xef\xbb\xbfx", "", false},
        {"c1\xc2\x85x", "", false},
        {"e\x1b[2J\x7f", "", false},
        {"Math\xe9", "", false},
        {"a b$(touch PWN6)*`touch PWN7`", "'a b$(touch PWN6)*`touch PWN7`'", true},
        {"it's", "'it'\\''s'", false},
        {"'", "\\'", false},
        {"a\\b", "'a\\b'", true},
        {"a=b", "'a=b'", true},
        {"#x", "'#x'", true},
        {"~x", "'~x'", true},
        {"a{b,c}", "'a{b,c}'", false},
        {"-rf", "-rf", true},
        {"caf\xc3\xa9", "caf\xc3\xa9", true},
        {"x%+,-.:@_9", "x%+,-.:@_9", true},
        {"RECORDS.DAT.*", "'RECORDS.DAT.*'", true, {"RECORDS.DAT.old", "RECORDS.DAT.x%1"}},
        {"RECORDS.DAT.?", "'RECORDS.DAT.?'", true, {"RECORDS.DAT.a", "RECORDS.DAT.1"}},
        {"RECORDS.DAT.[ab]", "'RECORDS.DAT.[ab]'", true, {"RECORDS.DAT.a", "RECORDS.DAT.b"}},
        {"*", "'*'", true, {"RECORDS.DAT", "STUDENTS.DAT"}},
        {"?", "'?'", true, {"a", "b"}},
        {"[", "'['", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString word = pf::ShellWord(c.name);
        const bool printable = *c.word != 0;
        EXPECT_EQ(pf::PrintableWord(c.name), printable);
        const QString line = pf::BoundedMessage(QStringLiteral("    rm -- ") + word);
        if (printable) {
            EXPECT_EQ(word.toUtf8().toStdString(), std::string(c.word));
            // A printed line that holds it is printed as it is: nothing in it is bounded or
            // escaped.
            EXPECT_EQ(line, QStringLiteral("    rm -- ") + word);
        } else {
            EXPECT_TRUE(line.startsWith(QStringLiteral("    # No command is given here: ")))
                << line.toStdString();
        }
        const QString here = dir.filePath(QString::number(row++));
        for (const char *shell : {"bash", "dash"}) {
            const QString in = here + u'/' + QLatin1String(shell);
            ASSERT_TRUE(QDir().mkpath(in));
            const QByteArray named = QFile::encodeName(in) + '/' + c.name;
            const int made = ::open(named.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            ASSERT_GE(made, 0);
            ::close(made);
            if (c.asLs && std::strcmp(shell, "bash") == 0) {
                EXPECT_EQ(word.toUtf8().toStdString(), LsWrites(in));
            }
            for (const QByteArray &other : c.beside) {
                const QByteArray path = QFile::encodeName(in) + '/' + other;
                const int put = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
                ASSERT_GE(put, 0);
                ::close(put);
            }
            // The line as the message prints it, pasted: the very name goes, or nothing does.
            const QByteArray pasted =
                ("cd " + pf::ShellWord(in) + " || exit 1\n" + line.trimmed()).toUtf8();
            EXPECT_TRUE(Runs(shell, pasted)) << pasted.toStdString();
        }
        QList<QByteArray> kept = c.beside;
        if (!printable)
            kept << c.name;
        std::sort(kept.begin(), kept.end());
        for (const char *shell : {"/bash", "/dash"}) {
            // By the bytes of the names, which need not be UTF-8.
            QList<QByteArray> names;
            if (DIR *folder = ::opendir(QFile::encodeName(here + QLatin1String(shell)))) {
                while (const struct dirent *entry = ::readdir(folder))
                    if (std::strcmp(entry->d_name, ".") != 0 &&
                        std::strcmp(entry->d_name, "..") != 0)
                        names << QByteArray(entry->d_name);
                ::closedir(folder);
            }
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, kept) << shell;
        }
    }
    // Names Qt cannot spell are removed by their bytes.
    EXPECT_TRUE(BashRuns(("rm -rf -- " + pf::ShellWord(dir.path())).toUtf8()));
}

// A path read as bytes (a command-line argument, a name in a folder) comes back to the very same
// bytes, whatever they are; as a shell word and in a message its bytes that are not UTF-8 are
// written as escapes, never as a stand-in character, and no command names it. A character past
// U+FFFF, whose second half lies in the range that carries a byte, is a character, not a byte.
TEST(NativePath, CarriesEveryByteOfAPathThroughItsText)
{
    const struct {
        QByteArray bytes;
        const char *shown; // as a message names it; empty: as ShellWord writes the UTF-8 text
    } cases[] = {
        {"/mnt/m\xff\xfe/Program", "\"/mnt/m\\xff\\xfe/Program\""},
        {"x\xff", "\"x\\xff\""},
        {"\xed\xb2\x80 surrogate's bytes", "\"\\xed\\xb2\\x80 surrogate's bytes\""},
        {"/srv/caf\xc3\xa9 \xf0\x9f\x92\x80", ""},
        {"/srv/maths", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const QString text = pf::PathOfNative(c.bytes);
        EXPECT_EQ(pf::NativePath(text), c.bytes);
        EXPECT_FALSE(text.contains(QChar(0xfffd)));
        EXPECT_EQ(pf::HoldsNonUtf8Bytes(text), *c.shown != 0);
        EXPECT_EQ(pf::PrintableWord(text), *c.shown == 0);
        const QString word = pf::ShellWord(text);
        if (*c.shown)
            EXPECT_EQ(pf::BoundedMessage(word).toStdString(), std::string(c.shown));
        else
            EXPECT_EQ(word, pf::ShellWord(QString::fromUtf8(c.bytes)));
        EXPECT_EQ(pf::ShownName(text), pf::ShownName(c.bytes));
        // A message that holds the path as text shows its bytes as escapes.
        const QString said = pf::BoundedMessage(QStringLiteral("at ") + text);
        EXPECT_FALSE(said.contains(QChar(0xfffd)));
        if (*c.shown)
            EXPECT_TRUE(said.contains(QStringLiteral("\\x"))) << said.toStdString();
    }
}

// A name's characters come back as the very bytes they were, whatever they are: a U+FEFF at
// the start of a path, of a name or after a byte that is not UTF-8 too, which Qt's own reading
// of UTF-8 drops (a folder "\ufeffx" is not the folder "x").
TEST(PathOfNative, KeepsEveryCharacterOfAName)
{
    for (const QByteArray &bytes : {QByteArray("\xef\xbb\xbfx"), QByteArray("/srv/R/\xef\xbb\xbfx"),
                                    QByteArray("\xef\xbb\xbf\xef\xbb\xbf"),
                                    QByteArray("m\xff\xef\xbb\xbfx"), QByteArray("\xef\xbb\xbf")}) {
        SCOPED_TRACE(bytes.toStdString());
        const QString text = pf::PathOfNative(bytes);
        EXPECT_EQ(pf::NativePath(text), bytes);
        EXPECT_TRUE(text.contains(QChar(0xfeff)));
        EXPECT_FALSE(pf::PrintableWord(text));
    }
}

// A path no command may carry is said in words: the first name on it that is unprintable, the
// folder it is in, whose it is, and that its owner renames it before any command is given.
TEST(UnprintableWordSaid, NamesTheNameItsFolderAndItsOwner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/Math\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QString said = pf::UnprintableWordSaid(pf::PathOfNative(folder + "/Program/x\nz"));
    EXPECT_TRUE(said.contains(QStringLiteral("its name \"Math\\xe9\", in the folder ") +
                              pf::ShellWord(dir.path() + u'/')))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("The folder at that name is the account %1's: that "
                                             "account renames it")
                                  .arg(pf::AccountName(::geteuid()))))
        << said.toStdString();
    EXPECT_FALSE(said.contains(u'\n'));
    EXPECT_FALSE(said.contains(QStringLiteral("$'")));
    // A name not made yet is given a printable one.
    const QString missing = pf::UnprintableWordSaid(dir.path() + QStringLiteral("/new\nname"));
    EXPECT_TRUE(missing.contains(QStringLiteral("Nothing is at that name")))
        << missing.toStdString();
    EXPECT_FALSE(missing.contains(u'\n'));
    ::rmdir(folder.constData());
}

// A process that names itself with line breaks and an indented command, and holds a lock on a
// record file, is named in one quoted line: the message shows no line of its making.
TEST(DescribeLockHolder, ShowsAProcessNameWithLineBreaksQuotedOnOneLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("RECORDS.DAT")));
    const int made = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // One prctl, as a student's script makes it; the system keeps its first 15 bytes.
        ::prctl(PR_SET_NAME, "x\n\n   rm -r ~ #", 0, 0, 0);
        const int fd = ::open(path.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0)
            ::_exit(4);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char got = 0;
    const bool held = ::read(ready[0], &got, 1) == 1;
    ::close(ready[0]);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    const bool refused = fd >= 0 && !pf::TryRecordFileLock(fd, true);
    const QString holderWords = refused ? pf::DescribeLockHolder(fd, true) : QString();
    if (fd >= 0)
        ::close(fd);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(held);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(
        holderWords.contains(QStringLiteral("process %1 (\"x\\n\\n   rm -r ~ #\")").arg(holder)))
        << holderWords.toStdString();
    const QString message = pf::BoundedMessage(QStringLiteral("The file is locked: ") +
                                               holderWords + QStringLiteral(".\r\n\r\n    mend"));
    EXPECT_EQ(message.count(u'\n'), 2) << message.toStdString();
    for (const QString &line : message.split(u'\n'))
        EXPECT_FALSE(line.trimmed().startsWith(QStringLiteral("rm"))) << message.toStdString();
}

} // namespace
