#pragma once
// The single entry through which the main menu starts anything in the lesson window: a lesson,
// the unit test of a unit, the diagnostic test or the documentation browser. A running
// procedure never moves to another section by itself: it sets flags and returns, and the
// dispatcher calls it again from the top while gRunLessonAgain is 1.

#include <QString>
#include <cstdint>
#include <functional>

// What the dispatcher does with the section bar while a procedure runs.
enum class SectionBar {
    Unchanged,
    HiddenDuring, // concept-only lessons: hidden for the call, shown again after it
    UnitTest,     // hidden for the call, shown again only when the unit test has ended
};

// Every lesson puts itself into the dispatch table with one definition in its own .cpp file, at
// namespace scope:
//     const LessonRegistration kRegistration{kTitle, &RunLesson};
// The title is the lesson's full title as the menu lists it (compared upper-cased); a lesson of
// concept screens only passes SectionBar::HiddenDuring as well. A title registered twice ends
// the program when it starts.
struct LessonRegistration {
    LessonRegistration(const QString &title, void (*procedure)(),
                       SectionBar sectionBar = SectionBar::Unchanged);
};

// What the main menu chose: the rows of the unit and the lesson (from 1) and the lesson's title
// (empty when none is selected).
struct LessonChoice {
    int16_t unit = 0;
    int16_t lesson = 0;
    QString title;
};

// The window a visit starts from, the main menu, makes itself known when it is built. A visit
// asks it what was chosen, calls hide once the lesson window shows, and visitEnded when the
// visit is over and recorded: the menu redraws its progress marks and shows itself again, before
// the lesson window unloads.
struct VisitHost {
    std::function<LessonChoice()> choice;
    std::function<void()> hide;
    std::function<void()> visitEnded;
};
void RegisterVisitHost(VisitHost host);

// Runs the visit the main menu chose, from showing the lesson window to showing the menu again.
void DispatchLesson();

// For the tests: runs procedure for the title (compared upper-cased, like the dispatch table)
// in place of the program's own procedure, if it has one. A null procedure removes the
// registration.
void RegisterLessonProcedure(const QString &title, std::function<void()> procedure);
// The procedure the dispatcher would call for the title; null when there is none.
std::function<void()> FindLessonProcedure(const QString &title);
