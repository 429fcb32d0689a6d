#pragma once
// The start-up check of mistyped settings: a setting the program would read, written with a
// value it does not take, or under a name or in a section it does not read ("[Records]",
// "mode=3" outside any section), would otherwise leave the program on its default without a word.

#include <QString>

// The message naming the settings of the settings file that the program does not understand (the
// first dozen; it says when there are more), and what it uses instead; empty when there is none
// (a missing or empty file among them).
QString MistypedSettingsNotice();
