#pragma once
// The developer documentation browser: the hidden lesson "OurDocumentation", reached from the
// main menu's hidden documentation key. It shows a numbered topic menu in a note box, asks for
// a number, runs the chosen topic on the lesson window and shows the menu again; it leaves on
// topic 16 (and after setting the testing counter, topic 15), or when a wait sees Return to
// Menu, Esc or a section-bar click.

#include <QString>

namespace OurDocumentation
{

inline const QString kTitle = QStringLiteral("OurDocumentation");
// The caption of every screen of the browser.
inline const QString kCaption = QStringLiteral("Scientific Notation");
inline const QString kMenuPrompt = QStringLiteral("Enter a number from 0 to 16");
inline const QString kCounterPrompt = QStringLiteral("Enter testing counter (e.g., 25)");

// The topic menu: nineteen lines joined by Chr(13).
QString MenuText();

// The topic a menu entry chooses: 0 to 15, 16 to leave, or -1 to show the menu again (a number
// outside 0 to 16, or an entry that is not a number, such as Cancel's empty text). Other numbers
// round half to even; one that rounds to 0 or 16 chooses topic 1.
int TopicForEntry(const QString &entry);

// The testing counter an entry of topic 15 sets: the number at the start of the text (0 when
// there is none), rounded half to even and held to the counter's 16-bit range.
int16_t TestingCounterForEntry(const QString &entry);

// One run of the browser (called by the dispatcher).
void RunLesson();

} // namespace OurDocumentation
