#pragma once
// File > Exit of the main menu and of the lesson window: the program hands over to the sibling
// launcher, the menu program of the series installed beside it.

#include <QString>

// The sibling launcher started on exit: a file in the parent of the program's folder (the
// launcher setting may rename it but not move it elsewhere); empty when the setting names
// another folder.
QString SiblingLauncherPath();
// Starts the sibling launcher when it is there and was installed with the program (a regular
// file owned by root, the running account or the program's owner, writable by its owner alone,
// with no other name), then ends the program. The file is opened once, and the file checked is
// the file started.
[[noreturn]] void ExitThroughSiblingLauncher();
