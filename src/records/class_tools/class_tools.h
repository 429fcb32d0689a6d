#pragma once
// The teacher's class tools: the work the teacher (or the folder's owner) does on a class's files
// by hand, done through the same walk and the same rule as the program itself, so that nothing
// another account may change steers what they read, write or believe. They run as modes of the
// small program pemberic-class, built and installed beside pemberic; the scripts in scripts/ only
// start it.
//
//   pemberic-class make-files [--offset N] LIST FOLDER   the network class lists from a plain list
//   pemberic-class copy FOLDER CLASS COPY                 one network class copied for viewing
//   pemberic-class mend-records FOLDER                    RECORDS.DAT made the folder owner's again
//   pemberic-class mend-records FOLDER --take-in NAME     the records of a file kept aside taken in
//   pemberic-class mend-list FOLDER                       STUDENTS.DAT made the folder owner's
//                                                         again, every student's number kept
//   pemberic-class mend-list FOLDER --take-in NAME        the names of a list kept aside taken in
//   pemberic-class install [--check] FOLDER               the program installed into its folder
//   pemberic-class move-class FROM CLASS PERCENT NAME TO  a one-computer class moved to a network
//                                                         class folder
//   pemberic-class network-mode                           network record keeping in this account's
//                                                         settings
//   pemberic-class open-to-class FOLDER NAME              this account's own file NAME in the class
//                                                         folder made readable to its owner
//
// Each mode returns the exit status: 0 done, 1 refused or failed (with a message on standard
// error naming the file, its owner and the mend), 2 a usage error.

#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/folder_run_lock.h"
#include "platform/message_words.h"
#include "records/class_tools/program_entries.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace class_tools
{

// Runs the mode the first argument names with the arguments after it; `program` is the tool's
// own name as it was started, for the usage message.
int Run(const QString &program, const QStringList &arguments);

int MakeClassFiles(const QStringList &arguments);
int CopyNetworkClass(const QStringList &arguments);
// What a mend decided, step by step (mend_skeleton.h), kept where `decided` is given.
struct MendDecisions;
int MendRecords(const QStringList &arguments, MendDecisions *decided = nullptr);
int MendList(const QStringList &arguments, MendDecisions *decided = nullptr);
int InstallProgram(const QStringList &arguments);
int MoveClass(const QStringList &arguments);
int NetworkMode(const QStringList &arguments);
int OpenToClass(const QStringList &arguments);
// The mode by which a file's owner lets the class folder's owner read it (open_to_class.cpp).
inline constexpr char kOpenToClass[] = "open-to-class";
// The mode open-to-class gives the file that `info` describes in the class folder `folder`: the
// folder owner's own file gains its owner's read; anyone else's keeps its owner's bits with
// read added, and the group (the folder's) may read it, nobody else anything.
mode_t OpenedToClassMode(const struct stat &info, const struct stat &folder);

// The tool's file name, beside the program in its folder.
inline constexpr char kToolName[] = "pemberic-class";
// The mends' word for a take-in: `mend-records FOLDER --take-in NAME`.
inline constexpr char kTakeIn[] = "--take-in";

// The command that mends the RECORDS.DAT of the records folder `recordsFolder` (one computer:
// the program's folder; network mode: the class folder), as a message gives it to the folder's
// owner: the tool beside the program in `programFolder`, with both paths as shell words.
QString MendRecordsCommand(const QString &programFolder, const QString &recordsFolder);

// The command that mends the one-computer class list STUDENTS.DAT of the folder `listFolder`, as
// a message gives it to the folder's owner, in the same form.
QString MendListCommand(const QString &programFolder, const QString &listFolder);

// The words and steps a mend of a class file (mend-records, mend-list) shares, each naming the
// mend's `command` and the account `me` that runs it again.
//
// `lead` ("The records in /srv/maths were not mended") and why the walk to the folder
// `folderPath` was refused, with the walk's own mend and the account that runs it when it has
// one. Root is given nothing there (a walk whose mend is root's, or whose mend's runner is
// unknown, says none): whatever another account may change is no file for root.
QString MendWalkRefusal(const QString &lead, const pf::TrustedPath &walk,
                        const QString &folderPath);
// That only the folder's owner (`owner`) mends `what` ("records", "class list") of the folder
// `folderPath`, since the new `made` ("file", "list") must be theirs: that owner runs the mend,
// unless it is the system's own account. Where the folder is no kind that mend takes
// (`wrongKind`, WrongFolder's words), the owner's own mend would refuse it too: no `command` is
// given then, only those words, with what they give that account.
QString MendNotFolderOwner(const QString &folderPath, uid_t owner, const QString &what,
                           const QString &made, const QString &command,
                           const QString &wrongKind = QString());
// That another file came to `shown` between the look and the open, and the mend runs again.
QString MendAnotherFileCame(const QString &shown, const QString &me, const QString &command);

// Why `asideName` may not be taken in beside the file the walk reached as `walkName` (the tool's
// own name for it `ownName`, in the folder `folderPath`): a name of no file of the folder, or a
// spelling of the file itself. Empty where it may.
QString TakeInNameRefusal(const QByteArray &asideName, const QByteArray &walkName,
                          const QByteArray &ownName, const QString &folderPath);

// The mode a file put aside keeps of its own, where it is this account's: its owner's bits, and
// the class's (the group's) read alone. Nothing the class writes or runs goes to a file aside, and
// nobody outside the class reads it; the class may still read what it saved there.
inline constexpr mode_t kAsideKeeps = 0740;

// Closes the file that `seen` describes, aside at `aside` in the open folder `folder` of the
// class `classGroup`, to the class's writes, keeping of its mode only kAsideKeeps, where it is a
// regular file of this account's own that others may write: nothing the class writes goes to a
// file aside. A file of several names is closed only where it has the class's group: another
// class's file, linked in, keeps its mode, for that class saves to it. Empty, or why it could not
// be, for a message.
QString CloseToClassWrites(int folder, const QByteArray &aside, const struct stat &seen,
                           gid_t classGroup);

// What a mend says of a file of several names (`info`) it kept aside as `aside` in the open
// folder `folder` (`folderPath`): where its other names are, looked for in that folder alone
// (never waiting, a bounded number of names), and the commands for what was found, each run by
// the account `me`. An rm is printed only where the mend found every other name: it removes
// those, never the name aside, so that the file keeps a name; a name elsewhere may be the last
// of another class's `held` ("records"), in its own `fileName`, and is only looked for (find).
// No command is printed where another name is one of the class's own files' (IsClassFileName):
// that name stays, and the name aside is said to be another name of that file. `takeIn` is
// the take-in of the name aside (the mend again, for a class's own file), which `bringIn` says
// in words. Where `allHeld` (the mend carried every entry it holds into the class's file), every
// other name found in the folder is given its rm, a class file's own name too, and the names
// elsewhere are only looked for.
QString MendOtherNamesSaid(int folder, const QString &folderPath, const struct stat &info,
                           const QByteArray &aside, const QString &me, const QString &takeIn,
                           const QString &fileName, const QString &held, const QString &bringIn,
                           bool allHeld = false);

// The command by which the owner of a file aside that `info` describes, `name` in the class
// folder `folderPath`, lets this account read it: only its owner may, and it runs the tool's
// open-to-class on it (CommandFor), which changes that file by its descriptor, so that nothing
// put at the name before the command runs is changed in its place.
QString MendOpenToReadCommand(const struct stat &info, const QString &folderPath,
                              const QByteArray &name);

// What a mend that gave up says of its new file when its scratch name could not be removed
// (RemoveScratch's `error`, at `where`), through pf::LeftAfterCleanUp, after a blank: empty when
// it was (0).
QString ScratchLeft(const QString &where, int error);

// Takes the readers' (shared) or writers' (exclusive) lock on the old file, open as `fd`, within
// the one bounded wait. A lock another holds all the while stops no mend: true then too, with who
// holds it, in words, in *holder (empty when the lock was taken). False, errno set, when locking
// failed otherwise.
bool MendWaitOutLock(int fd, bool exclusive, QString *holder);
// What a mend says of an old `file` ("file", "list") that another held locked (`holder`, in
// words) and that is now aside at `where`: all the while it waited, where it `waited` (from
// MendWaitOutLock), or else with a lock beside which the mend's own was had at once but that
// keeps the class's writers out; what it held then (`held`: "records", "students") is in the new
// one, and what is written to it from now on is only there.
QString MendLockedAllTheWhile(const QString &file, const QString &held, const QString &holder,
                              const QString &where, bool waited = true);

// A change of this account's own to a class's file that a tool is about to read: what the
// program's erase (Erase, Delete, Clear) makes, kept in a journal beside the file, sealed once it
// is decided, while the program holds the file's writers' lock. No tool reads the file as it
// stands while one is unfinished, for it may hold the change half made: a sealed change is
// finished first, as the program's next open of the file would finish it, where the tool holds the
// file to write; otherwise the tool refuses, naming what holds it up.
struct UnfinishedChange {
    enum class Kind {
        None,           // no change of this account's is unfinished: the file may be read
        Finished,       // a change sealed in its journal was finished first: read it now
        Running,        // a program of this account's held the writers' lock all the while the
                        // tool waited (`holders`): it is making a change to the file now
        Held,           // a sealed journal (`journal`) while another held the file locked all the
                        // while (`holders`): the program that sealed it may be finishing it now
        NotHeldToWrite, // a sealed journal, and the tool does not hold the file to write
        NotFinished,    // a sealed journal the tool could not finish (`detail`)
        Unknown,        // a journal that may hold a change this account cannot finish or know
                        // finished: one it may not read, or the previous build's (`detail`)
    };
    Kind kind = Kind::None;
    QString journal; // the journal, as messages name it
    uid_t journalOwner = 0;
    uid_t fileOwner = 0;
    QString holders; // who held the lock, in words
    QString detail;
};
// How a tool holds the class's file it is about to read.
enum class HeldAs {
    Writers,         // open to read and write, with the writers' lock
    Readers,         // with the readers' lock, or open to read alone
    LockedElsewhere, // another held its lock all the while the tool's one wait lasted
};
// Judges the class's file `name`, open as `fd` and held as `held`, in the open folder `folder`
// shown as `folderPath`: a program of this account's that holds its writers' lock (a lock held
// by anyone else is no change of this account's, and stops no mend), and a journal of this
// account's or root's that counts for this very file (pf::InspectJournal; another account's, or
// one for another file, is none). A sealed one is finished (pf::SettleJournal) where the file is
// held to write, and the file must then be measured again. Never waits.
UnfinishedChange SettleUnfinishedChange(int folder, const QByteArray &name,
                                        const QString &folderPath, int fd, HeldAs held);
// What a tool says of the change (SettleUnfinishedChange) before it reads `shown`: for Finished,
// the sentence that says so; for None, nothing; for the rest, its refusal: what holds it up, and
// the way on, the account `me` running `again`, this run's own command, once it is done. A sealed
// change the tool does not hold the file to write is finished by the mend `mend`, which the
// account `finisher` runs first (the file's owner, the one who may finish it).
QString UnfinishedChangeSaid(const UnfinishedChange &change, const QString &shown,
                             const QString &me, const QString &again, const QString &finisher,
                             const QString &mend);

// What became of the journal beside the mended file that is no unfinished change of this
// account's to finish now (MendPutJournalAside): aside at `aside`, or not moved (`error`).
struct JournalAside {
    QByteArray aside; // empty: it could not be moved
    int error = 0;
};
// Moves aside the journal `journalName` beside the mended file in the open folder `folder`.
JournalAside MendPutJournalAside(int folder, const QByteArray &journalName);
// The sentence that says where the journal `journalName` of the folder `folderPath` (as
// `journalInfo` describes it) went, or that it could not be moved.
QString JournalAsideSaid(const JournalAside &moved, const QByteArray &journalName,
                         const struct stat &journalInfo, const QString &folderPath);
// That the account `me` is not in the folder's group `group`, so the class cannot `use` ("read",
// "write") the new file yet, and the mend to run once it is.
QString MendNotInClassGroup(const QString &use, const QString &me, gid_t group,
                            const QString &command);
// A count and its noun, `one` where it is 1, else `many`: "1 record", "3 records".
QString CountOf(qint64 count, const QString &one, const QString &many);
// A file's kind, owner, length and number of names, for a message: "a file of the account jo
// (1002), 75 bytes, 1 name".
QString Described(const struct stat &info);
// That the folder `folderPath` could not be flushed (`error`), so that after a power cut the new
// `shown` may not be at its name.
QString MendNotFlushed(const QString &folderPath, int error, const QString &shown,
                       const QString &me, const QString &command);

// Who runs a tool and what folder it is pointed at, looked at before the tool advises or changes
// anything: the same questions for every tool, so that none of them advises a folder's owner to
// undo what the folder's owner did on purpose.

// The command line of the tool's mode `mode` with `words` (paths, numbers, names), as a message
// gives it for this account to run again: the tool beside the program this run was started from,
// each word a shell word. Where a word or the tool's own path is one no command can carry, the
// command is withheld, in words (UnprintableCommand). A command for any other account is
// CommandFor's.
QString ToolCommand(const char *mode, const QStringList &words);

// One word of a command printed for another account (CommandFor), of a kind that decides how it
// is written. A word of the refused run (a path, a number, a name) is always a shell word, and a
// path of it is printed only where nobody but the runner and root may change the way to it
// (PathPrintableFor); a file of the runner's home that the tool composed itself (the plain list
// the docs name) is `~/` and the shell word of the rest, for the runner's shell to expand. Only a
// literal can be the latter, so no word of the refused run ever reaches the runner's shell
// unquoted.
class CommandWord
{
  public:
    enum class Kind {
        Path,        // a path of the run: quoted, and printed only where its way is the runner's
        Plain,       // a number, a name, an option: quoted
        RunnersHome, // a name the tool composed in the runner's home: ~/ and the quoted rest
    };
    // A path of the run: the kind any text is, unless said otherwise.
    CommandWord(const QString &path) : kind_(Kind::Path), text_(path) {}
    static CommandWord Plain(const QString &text) { return CommandWord(Kind::Plain, text); }
    template <std::size_t N> static CommandWord InRunnersHome(const char (&rest)[N])
    {
        return CommandWord(Kind::RunnersHome, QString::fromLatin1(rest, N - 1));
    }
    Kind kind() const { return kind_; }
    const QString &text() const { return text_; }

  private:
    CommandWord(Kind kind, const QString &text) : kind_(kind), text_(text) {}
    Kind kind_;
    QString text_;
};
using CommandWords = std::vector<CommandWord>;

// Whether a command printed for the account `runner` may name the absolute `path` of a refused
// run: nobody but that account and root could change it or any folder on the way to it from "/"
// (pf::OthersWhoMayChangeTheWayTo), a folder that others may write counting only where its
// sticky bit keeps what is in it (an old class folder, 3770); a path not there yet only where
// nobody but the runner and root may add a name to the folder it would be made in or change the way
// to it (the sticky bit keeps no free name).
bool PathPrintableFor(uid_t runner, const QString &path);

// Whether a command of root's that makes a folder this account's (mkdir and chown -h) or changes
// the mode of a folder of root's may be given for the folder at the real path `path`: only where
// the docs put programs and classes, under /srv, /mnt, /media or /opt, or in this account's own
// home (the system's name for it, or a $HOME of its own; inside it by whole names: /home/t10 is
// not in /home/t1), and only where no home of another account's that the system lists is at it,
// inside it or above it (nor this account's own inside it), and no mount on the way to it shows
// a folder of elsewhere (a bind of /etc or of the homes under /mnt). A home is judged where it
// really is, whether or not it is there yet (the links on the way to it followed) and wherever
// a mount of its file system shows it. Anywhere else (a system tree, a home not made yet) root
// decides where a folder goes, and a message says so in words.
bool RootMayShapeFolderAt(const QString &path);
// The same decision on the homes and mounts given: `me` the account that runs, `ownHome` its own
// home (or empty); each home by the paths the system's list and its links give it, which the
// mounts that show it add to.
struct AccountHome {
    uid_t uid;
    QString path;
};
struct MountSeen {
    QString device;     // major:minor
    QString root;       // the folder of its file system the mount shows ("/": all of it)
    QString mountPoint; // where it is mounted
};
bool RootMayShapeFolder(const QString &path, uid_t me, const QString &ownHome,
                        const std::vector<AccountHome> &homes,
                        const std::vector<MountSeen> &mounts);
// The mounts /proc/self/mountinfo's text `mountinfo` lists, its escapes read.
std::vector<MountSeen> MountsListed(const QByteArray &mountinfo);

// The command line of the tool's mode `mode` with `words`, as a message gives it for the account
// `runner` to run on the class whose folder is `folder`: built for that account, from the folder
// as it is. This account's own command is ToolCommand's. Another account's runs the class's own
// installed tool (beside the program in `folder`, or in its Program, where it is that account's or
// root's and nobody else may change it or the way to it), or else the teacher's own install as
// docs/teachers.md names it, ~/Pemberic/Program/pemberic-class, which the runner's shell finds in
// its own home; `ownInstall` asks for that one (an install, which copies the program it runs
// beside); where this account cannot see that install in the runner's home, the words after the
// command give the install that makes it. Never the path this run was started from. Every word is
// written as its kind says; a
// path that may not be printed is given by its real path where that one may, and otherwise no
// command is given: the line is a shell comment that says so (IsWithheld), which changes nothing
// where it is pasted. So it is where `folder` or a word is a path no command can carry
// (UnprintableCommand), the folder first.
QString CommandFor(uid_t runner, const QString &folder, const char *mode, const CommandWords &words,
                   bool ownInstall = false);
// The class folder at `path` as words for the account `runner` name it: by its path where that
// may be printed for it (PathPrintableFor), else as its own, by a way only it and root may change.
QString ClassFolderWords(uid_t runner, const QString &path);
// In place of a command for another account where the tool cannot find a value the command
// needs, or whether it would run at all: `words` saying what that account gives, as a
// withheld command (IsWithheld) whose words a message gives in place of a command.
QString CommandInWords(const QString &words);
// In place of a command naming `paths` (the class folder first, so that where its own name is
// the one, its owner renames the folder before any command is given): the withheld command
// (CommandInWords) that says in words, with its owner, the first path no command can carry
// (pf::PrintableWord, pf::UnprintableWordSaid); empty where every one can. Every command built
// of paths asks it.
QString UnprintableCommand(const QStringList &paths);
// Whether CommandFor gave no command, for a message that says so in words; those words.
bool IsWithheld(const QString &command);
QString WithheldWords(const QString &command);

// Why this account may not run the command on the folder `shownFolder` of the account `owner`,
// or empty when it may: the folder's owner runs its class's tools, and root is given none of
// them (what root made there would be root's, and nothing in a class folder is for root to
// act on). `what` says what the command does ("writes the class lists"); `command` is the whole
// command the owner runs, from CommandFor. A folder of root's is nobody's class: empty.
QString WrongAccount(const QString &shownFolder, uid_t owner, const QString &what,
                     const QString &command);

// Why this account, not root, may not write a class's files into the folder `shownFolder` of
// root's, or empty when root runs: what it made there would be its own, and a class's files are
// the folder owner's. `what` and `command` are root's, as WrongAccount's are the owner's.
QString WrongAccountInRootsFolder(const QString &shownFolder, const QString &what,
                                  const QString &command);

// What a folder is, as its names show: an account's home folder, a program folder of a
// one-computer class (it holds the program, or the class list STUDENTS.DAT; with the program and
// the class's STUDENTS.DAT or RECORDS.DAT, whatever the folder above holds), a network class
// folder (it holds the network list classes.dat, or a program folder), the program folder of a
// network class (in a network class folder), or anything else (an empty folder).
enum class FolderKind { Other, Home, OneComputer, NetworkClass, NetworkProgram };
FolderKind KindOfFolder(int folder);
// The same for the folder at `path`, looked at by its path only to word a message or build a
// command (Other where it cannot be opened); a tool's own walk judges the folder it acts on.
FolderKind KindOfFolderAt(const QString &path);
// Whether the open folder holds a one-computer class's files beside the program (its STUDENTS.DAT
// or RECORDS.DAT): that class's folder, whatever its name and whatever the folder above it
// holds. Judged by what it holds and whose it is: the folder, the program (a program by what it
// begins with) and the class file are root's, this account's or the account `also`'s (the
// folder's own owner, or the owner of the folder it lies in, where a tool judges what lies in
// its folder), so that a student's folder of a student's files is no class's.
bool HoldsOneComputerClass(int folder, uid_t also);
// Whether the open folder holds a network class's lists, of root's, this account's or the folder
// owner's: classes.dat, or a list of students where the folder is a class folder (its program
// folder Program, holding the program, in it), each name in any spelling (OwnFileNamed). A list
// of students beside the program, or alone, is a one-computer class's, however it is spelt. The
// mark of a network class folder, the one rule of the tools and the program.
bool HoldsNetworkLists(int folder);
// Whether the open folder is set up as a network class folder is (docs/teachers.md, Network
// mode), with its lists or before them: the account `owner`'s, setgid, its group may enter and
// read it (2750; an old class folder, 3770, too). A one-computer class's folder is laid out so
// too, but holds the program itself, and is told apart by what it holds (KindOfFolder).
bool SetUpAsNetworkClassFolder(int folder, uid_t owner);

// The folders the tools take: where the program is installed (install), where the network lists
// are written (make-files, the TO of move-class), where a one-computer class list is (mend-list,
// the FROM of move-class), and where a class's records are (mend-records: either layout's).
enum class FolderUse { Program, NetworkLists, OneComputerList, Records };

// Why the open folder `folder`, at `path`, is not the kind `use` takes, with the folder that was
// meant or the command that was, or empty when it is. Nothing is made there then.
QString WrongFolder(FolderUse use, int folder, const QString &path);
// The command a refusal gives the account it names (the folder's owner), built for that account
// once it is known (CommandFor).
using CommandForOwner = std::function<QString(uid_t owner)>;
// What a refusal gives the owner `owner` of the folder `folder` that this account may not look
// into: what kind of folder it is is not known here, and the owner's own run refuses a folder of
// another kind than the tool (`use`) takes, so no command is given (CommandInWords); the words
// say which folder the tool takes.
QString UnseenFolderCommand(FolderUse use, const QString &folder, uid_t owner);
// The same for a folder named by its path, walked as the class tools walk a class folder. One this
// account may not enter is another account's, when `command` is given: whose it is, and, since
// what kind of folder it is cannot be seen and its owner's run refuses a folder of another kind,
// no command but words saying which folder the tool takes. Empty where it cannot be reached
// otherwise, which the tool's own walk then says.
// `what`, when given, says what the owner does with it, as WrongAccount's `what`.
QString WrongFolder(FolderUse use, const QString &path,
                    const CommandForOwner &command = CommandForOwner(),
                    const CommandForOwner &what = CommandForOwner());
// The path a tool takes a folder it is given by (`given`, whole or from the working folder): where
// the trust code's walk leads it (pf::WhereTheWalkLeads, through links of this account's and
// root's), so that a folder given through a link is judged, named and given in commands where it
// is, never where the link sits. Where a link of another account's stops that walk, the folder the
// tools' own walk to a class folder opens through it (under the rule for shared folders), by its
// real path, with that link (`link`) and its owner; a folder not made yet (its last parts) is
// named so below the deepest folder of it that is there, as that folder is judged. Where that walk
// refuses or opens nothing, the path as given, made whole, whose link the tool's own walk then
// judges and names.
struct JudgedFolder {
    QString path;
    QString link; // another account's link the folder was reached through, or empty
    uid_t linkOwner = uid_t(-1);
};
JudgedFolder JudgeFolder(const QString &given);
// A file a tool reads (make-files' list), judged in the folder where its name really is, whatever
// way `given` took to it: that folder as JudgeFolder judges it, and the name walked to from there
// under the rule for shared folders; a link at the name is followed only as that rule follows it
// there, and where it leads is judged again so, where that is. The last walk, to a name that is
// no link, goes into *walk, which the tool then reads through, never opening the name again; the
// file it found is named by its real path, with each link of another account's on the way and
// where it led. Where a walk refuses or finds nothing, the path judged so far, and *walk says why.
struct LinkOnTheWay {
    QString link;
    uid_t owner = uid_t(-1);
    QString ledTo;
};
struct JudgedFile {
    QString path;
    std::vector<LinkOnTheWay> links;
};
JudgedFile JudgeFile(const QString &given, pf::TrustedPath *walk);
// The words that name the link a folder `given` was reached through and where it led; empty
// where it was reached through no link of another account's.
QString ThroughLinkWords(const JudgedFolder &judged, const QString &given);
// The same for a file: each link of another account's on its way, in order, and where it led.
QString ThroughLinksWords(const JudgedFile &judged, const QString &given);
// JudgeFolder's path, the words above printed first (standard error) where there are any. Every
// tool takes its folders so.
QString FolderAsJudged(const QString &given);
// Why an account other than the folder's owner `owner` may not run a tool there, given what
// kind the folder is for the tool (`wrongKind`: WrongFolder's words, empty where it takes it).
using NotOwnersRun = std::function<QString(uid_t owner, const QString &wrongKind)>;
// How a tool on the folder at `path` starts: who runs judged first (`notOwners`, for a folder
// the walk reached that is not this account's, root's run too), then the folder as WrongFolder
// judges it, and only then, so that nothing is made in a folder the tool does not take, the
// folder's run lock taken into `run` (pf::HoldFolderForRun), and only by the folder's owner: a
// run of any other account makes no lock and rewrites none. The one walk to the folder, into
// *walk, whose open folder the run reads through from then on (its refusal, where it was refused,
// for the tool's own judgement to say). Empty where the run may go on, or why it may not.
QString StartFolderRun(FolderUse use, const QString &path, const CommandForOwner &command,
                       const NotOwnersRun &notOwners, pf::FolderRun *run, pf::TrustedPath *walk);

// The walk a mend takes to the class's file `fileName` in the folder `folderPath`, on from the
// walk its start took to the folder (`folderWalk`, StartFolderRun's), in the folder that walk
// opened and judged, never by the path again: the name's spelling chosen there by `pick`, ending
// on what is at the name and never through a link there, into *walk (a folder of its own, the
// same folder); only the folder's owner goes on. Empty, or the refusal: MendWalkRefusal's after
// `lead`, or MendNotFolderOwner's with `what` and `made`, given `ownersCommand`.
QString MendWalk(const pf::TrustedPath &folderWalk, const QString &folderPath, const char *fileName,
                 const pf::LastNamePicker &pick, const QString &lead, const QString &what,
                 const QString &made, const CommandForOwner &ownersCommand, pf::TrustedPath *walk);

// What tells the mends of a class file apart where they start.
struct MendOf {
    const char *mode;     // the tool's mode: "mend-records"
    FolderUse use;        // the folder it takes
    const char *fileName; // the class's file: "RECORDS.DAT"
    const char *held;     // what that holds, in words: "records"
    QString (*command)(const QString &programFolder, const QString &folder); // its mend
    const char *mended; // what only the folder's owner mends: "records", "class list"
    const char *made;   // what the mend makes: "file", "list"
};
// The mend itself, once started: given the folder, the mend's command as messages give it, the
// command for the folder's owner, the name to take in (nullptr: the plain mend), and the start's
// walk to the folder, which the mend goes on from (MendWalk). The exit status.
using MendBody = std::function<int(const QString &folderPath, const QString &command,
                                   const CommandForOwner &ownersCommand, const QByteArray *takeIn,
                                   pf::TrustedPath &folderWalk)>;
// How a mend of a class file starts, each alike: its arguments (FOLDER [--take-in NAME]) read,
// the folder judged and its run lock taken (StartFolderRun), and what a stop says set; then
// `body` runs. The exit status.
int StartMend(const MendOf &of, const QStringList &arguments, const MendBody &body);

// The sweep that ends every message of a mend (mend-records, mend-list) and its take-in: what the
// folder holds now, not what the run remembers doing, so that whatever an earlier run left when it
// was stopped at any moment is named by the next.
struct SweepWords {
    QByteArray name;  // the class's file's name in the folder ("RECORDS.DAT")
    QString fileName; // as words name it ("RECORDS.DAT")
    QString held;     // what it holds ("records", "students")
    QString me;       // this account, which takes in
    QString command;  // the mend, whose take-in is the mend with kTakeIn and the name
};
// What the sweep found in one file it could read: how it was judged entry by entry (a program,
// or a file with no entry the program writes, holds nothing; the entries the program could not
// have written are left out of any other), how many of what it holds the
// class's file lacks, in words ("3 records"; empty where none), and what else there is to say of
// it (what lay past the bound, or what its take-in leaves out for want of room, say): a file that
// holds what the class's file lacks is always named with its take-in.
struct SweepLook {
    bool read = true; // false, errno set, where reading it failed
    EntriesJudged judged;
    QString lacks;
    QString more;
    bool noRoom = false; // the class's file has no room for any of it: no take-in is given
    // How many of what it holds the class's file lacks the teacher erased, in words, which no
    // take-in brings back: a file that holds nothing else it lacks is said as one that may go.
    QString erased;
};
// Names each regular file in the open folder `folder` (`folderPath`, its stat `folderInfo`),
// whatever its name and however many files lie beside it, that holds or may hold what the
// class's file lacks, judged by what it holds, never by its name: what it holds (`look`, given
// the file open to read and its stat; a file it may not read, or that could not be read, is said
// unread, never empty), its owner, the owner's command where this account may not read it, the
// `rm --` of its other names, and its take-in (for a file at the journal's name, the mend, which
// puts it aside). A file at the name of one of the class's own files (IsClassFileName) is said
// by that name, which no command removes, and is neither moved nor closed: only its other names
// go, and then the mend again judges it. Not looked at: the class's file at its name in any
// spelling, and every file that is also at that name; files in `said` (named by the run's own
// message); a program (IsProgramAt), which is never read as records or students; what is no
// regular file (the program folder, a pipe, a link). A file shorter than `recordLength` holds
// nothing, and so does a program or one with no entry the program writes (the other lists,
// Diag.dat, notes), named as such only where its name is like the class's file's (an aside,
// `records.dat.mine`); of any other, the entries the program could not have written are left
// out, counted.
// Where `mayMove`, a file of this account's of several names at a scratch name goes aside first
// (*moved). What the sweep reads in one run and how many files one message names are bounded, and
// the bounds are said: a file past the first is named unread with its take-in, and those past the
// second are counted, with the mend that names the next. *judgedAll tells whether every file the
// folder holds was looked at and judged by what it holds: false where the folder could not be
// listed to its end or any file was named unread, and a mend then never says its file needs no
// mending.
QString SweepFolder(int folder, const QString &folderPath, const struct stat &folderInfo,
                    const SweepWords &words, const std::vector<struct stat> &said,
                    qint64 recordLength, bool mayMove,
                    const std::function<SweepLook(int fd, const struct stat &seen)> &look,
                    bool *moved = nullptr, bool *judgedAll = nullptr);

// Prints a refusal or failure on standard error: the exit status 1.
int Refuse(const QString &text);

// What the tools print, bounded as every message is, and the system's words for an errno value:
// the program's own routines.
using pf::Print;
using pf::SystemReason;

} // namespace class_tools
