#pragma once
// The moments of `pemberic-class make-files` (class_tools::MakeClassFiles) at which another
// account could act on the class folder, for tests that act there at exactly that moment.

#include <QByteArray>

namespace class_tools
{

enum class MakeFilesStep {
    Looked, // the file at `name` in the class folder (or the list) was looked at, not yet opened
    Making, // the tool is about to make the new name `name` in the class folder
    Made,   // the file `name` was just made there, as it was born, before anything widens it
};

// Called with each step and the name it concerns; nullptr (the default) calls nothing.
void SetMakeFilesStepHookForTest(void (*hook)(MakeFilesStep step, const QByteArray &name));

} // namespace class_tools
