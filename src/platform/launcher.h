#pragma once
// File > Exit of the main menu and of the lesson window: the program hands over to the sibling
// launcher, the menu program of the series installed beside it.

#include <QString>

// The sibling launcher started on exit: a file in the parent of the program's folder (the
// launcher setting may rename it but not move it elsewhere); empty when the setting names
// another folder.
QString SiblingLauncherPath();
// Starts the sibling launcher when it is there and was installed with the program, then ends the
// program. Installed means a regular file of its own (no link, no other name), and nobody but
// root, the running account and the program's owner may change it or put another file at its
// name: not through the launcher itself, nor its folder (unless it has the sticky bit), nor any
// folder above. The launcher is then started by its path, which it sees as $0. When something is
// there but fails that rule, nothing is started and a message says why.
[[noreturn]] void ExitThroughSiblingLauncher();

// The launcher File > Exit would start now, by the rule above: its path, or empty, with *whyNot
// saying why none would be (no launcher named, nothing at its name, or the rule refuses it).
QString LauncherToStart(QString *whyNot = nullptr);
