#pragma once
// The copy of a network class (class_tools::CopyNetworkClass), for tests that act at its moments.

#include <QByteArray>

namespace class_tools
{

// Called with a file's name in its folder ("RECORDS.DAT", "pemberic") once the copy has looked at
// what is there and before it opens it: a test may put something else at the name then, as a
// student could at that moment. Called with "Program" once the class folder has been looked at
// and before its program folder is walked. Null (the default) calls nothing.
void SetCopyLookedHookForTest(void (*hook)(const QByteArray &name));

// Called with a file's name in the copy ("pemberic") each time a part of it has been written under
// its scratch name: a test may stop the copy there. Null (the default) calls nothing.
void SetCopyingHookForTest(void (*hook)(const QByteArray &name));

} // namespace class_tools
