// Linked exactly as the program is (the program's libraries and nothing else that names a
// lesson), it checks that every procedure the main menu can start is in the dispatch table:
// each lesson of the catalogue and the documentation browser. A procedure whose object file the
// linker left out (nothing calls it by name) would otherwise make its menu entry do nothing in
// the program while every test, which names it, still passes.

#include "lesson/dispatcher.h"
#include "resources/catalogue.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetPackageData();
    QStringList titles{QStringLiteral("OurDocumentation")};
    for (int unit = 1; unit <= gNumChapters; ++unit)
        for (int lesson = 1; lesson <= gNumLessons(unit); ++lesson)
            titles << gLessonFullTitle(unit, lesson);
    int missing = 0;
    for (const QString &title : titles) {
        if (!FindLessonProcedure(title)) {
            std::fprintf(stderr, "not in the dispatch table: %s\n", qPrintable(title));
            ++missing;
        }
    }
    std::printf("%lld procedures checked, %d missing\n", static_cast<long long>(titles.size()),
                missing);
    return missing == 0 ? 0 : 1;
}
