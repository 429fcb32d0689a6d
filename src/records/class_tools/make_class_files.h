#pragma once
// What `pemberic-class make-files` (class_tools::MakeClassFiles) and `move-class`
// (class_tools::MoveClass) share beyond their modes: the class a move carries, the command that
// moves it, and the step that adds a one-computer class to a class folder. The moments at which a
// test acts on the class folder are in test_hooks.h.

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace class_tools
{

// A one-computer class as `pemberic-class move-class` carries it into a network class folder.
struct MovingClass {
    int number = 0;         // the network class number it takes, 1 to 98
    QString name;           // its name, as messages show it
    QByteArray classRecord; // its record of classes.dat
    QByteArray students;    // its records of students.dat
    int studentCount = 0;
    QByteArray records; // its records of RECORDS.DAT, under its network class number
    QString from;       // the one-computer program folder FROM, whole
    int percent = 0;    // the passing percent
    // The names the teacher gave (--name) student numbers that hold records in FROM and no name in
    // its list, each number with the name, in the order given.
    std::vector<std::pair<int, QString>> named;
};

// The whole move-class command that carries `moving` into the class folder `to`, as this account
// runs it again; for another account `runner`, no command but words (CommandInWords) saying what
// that account gives its own move-class: the class's number, percent and name are its own to
// choose, and a FROM that is not the runner's own (this account's, which the runner may not
// reach), or whose way another account may change, is the runner's own one-computer class as
// docs/teachers.md names it, ~/Pemberic/Program.
QString MoveClassCommand(const MovingClass &moving, uid_t runner, const QString &to);
// Whether MoveClassCommand names the runner's own folder in place of this run's FROM, which the
// message then says in words.
bool MoveClassNamesRunnersOwnFrom(const MovingClass &moving, uid_t runner);

// Adds the class to the network lists in the class folder `folder` (keeping every class there,
// refusing a class number already in use) and its records to the folder's RECORDS.DAT: the
// records first, under the records' write lock, then both lists replaced as make-files replaces
// them (both or neither); when a step fails, the records added are taken back before the lock
// is released, and nothing has changed. The exit status, as the class tools' modes give it.
int AddClassToFolder(const MovingClass &moving, const QString &folder);

} // namespace class_tools
