// pemberic-class open-to-class FOLDER NAME: run by the owner of a file in a class folder that the
// folder's owner may not read, so that the folder owner's mend can take its records in. A command
// such as chmod or chgrp acts on whatever is at the name when it runs, and the folder's owner may
// rename in that folder: by the time the command is pasted the name may be a link to any file of
// the runner's. This mode opens the name itself, without following a link, and changes only the
// runner's own regular file of one name that it opened, by its descriptor.

#include "records/class_tools/class_tools.h"

#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace class_tools
{

namespace
{

// Whether this account may give a file of its own the group `gid`, as chgrp would let it: its
// own group or one of its other groups; root any.
bool MayGiveGroup(gid_t gid)
{
    if (::geteuid() == 0 || ::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

int Refused(const QString &shown, const QString &why)
{
    Print(stderr, QStringLiteral("pemberic-class open-to-class: %1: %2 Nothing was changed.\n")
                      .arg(shown, why));
    return 1;
}

} // namespace

mode_t OpenedToClassMode(const struct stat &info, const struct stat &folder)
{
    // The folder's owner reads a file of its own through the owner's bits; anyone else's file is
    // opened to the folder's group for reading alone, and to nobody else.
    if (info.st_uid == folder.st_uid)
        return (info.st_mode & 07777) | S_IRUSR;
    return (info.st_mode & S_IRWXU) | S_IRUSR | S_IRGRP;
}

int OpenToClass(const QStringList &arguments)
{
    if (arguments.size() != 2) {
        Print(stderr, QStringLiteral("Usage: pemberic-class open-to-class FOLDER NAME\n"));
        return 2;
    }
    const QString folderPath = QDir::cleanPath(arguments.at(0));
    const QByteArray name = pf::NativePath(arguments.at(1));
    const QString shown = pf::ShellWord(QDir::cleanPath(folderPath + u'/' + arguments.at(1)));
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return Refused(shown, QStringLiteral("NAME is one name in the folder, without a /."));
    const pf::TrustedPath walk =
        pf::WalkTrustedPath(folderPath, pf::kNoOtherOwner, pf::MissingFolders::Leave, true,
                            pf::WalkRule::LinksInSharedFolders);
    if (!walk.refused.isEmpty())
        return Refused(pf::ShellWord(walk.refusedPart), walk.refused);
    QString problem = QStringLiteral("it is not there");
    const pf::HeldFd folder(
        walk.exists ? pf::OpenWhatTheWalkFound(walk, O_RDONLY | O_DIRECTORY, &problem) : -1);
    struct stat folderInfo;
    if (!folder.isOpen() || ::fstat(folder.get(), &folderInfo) != 0)
        return Refused(pf::ShellWord(folderPath),
                       QStringLiteral("the folder could not be opened (%1).").arg(problem));
    if (const QString open = pf::ClassFolderOpenToOthers(folderInfo, folder.get(), folderPath);
        !open.isEmpty())
        return Refuse(open);
    // O_PATH with no following: a link at the name opens as the link itself, and is refused
    // below as what it is; nothing at the name is ever opened through it.
    const pf::HeldFd file(pf::OpenInFolder(folder.get(), name, O_PATH));
    struct stat info;
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0)
        return Refused(shown, QStringLiteral("it could not be opened (%1).")
                                  .arg(QString::fromLocal8Bit(::strerror(errno))));
    if (!S_ISREG(info.st_mode))
        return Refused(shown, QStringLiteral("it is no regular file (%1), and only a file is "
                                             "opened to the class; a link is never followed.")
                                  .arg(Described(info)));
    if (info.st_uid != ::geteuid())
        return Refused(shown, QStringLiteral("it is the account %1's, not this account's (%2): "
                                             "only a file's owner opens it to the class.")
                                  .arg(pf::AccountName(info.st_uid), pf::AccountName(::geteuid())));
    if (pf::HasSecondName(info))
        return Refused(shown, pf::SecondNameReason(info) +
                                  QStringLiteral(": its other name may be another file of "
                                                 "this account's, which stays as it is."));
    const bool regroup = info.st_uid != folderInfo.st_uid && info.st_gid != folderInfo.st_gid;
    if (regroup && !MayGiveGroup(folderInfo.st_gid))
        return Refused(shown,
                       QStringLiteral("this account, %1, is no member of the class "
                                      "folder's group %2, so it cannot give the file "
                                      "that group; whoever keeps the system's groups "
                                      "adds it first.")
                           .arg(pf::AccountName(::geteuid()), pf::GroupName(folderInfo.st_gid)));
    // Changed through the descriptor alone: the name is never looked up again.
    if (regroup && ::fchownat(file.get(), "", uid_t(-1), folderInfo.st_gid, AT_EMPTY_PATH) != 0)
        return Refused(shown, QStringLiteral("its group could not be changed (%1).")
                                  .arg(QString::fromLocal8Bit(::strerror(errno))));
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
    if (::chmod(self.constData(), OpenedToClassMode(info, folderInfo)) != 0)
        return Refused(shown, QStringLiteral("its mode could not be changed (%1).")
                                  .arg(QString::fromLocal8Bit(::strerror(errno))));
    Print(stdout, QStringLiteral("%1 may now be read by the class folder's owner, %2.\n")
                      .arg(shown, pf::AccountName(folderInfo.st_uid)));
    return 0;
}

} // namespace class_tools
