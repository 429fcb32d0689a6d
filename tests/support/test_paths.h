#pragma once
// Where the tests find what the build made and the files kept with the tests. The build writes
// these paths into one source of its own (test_paths.cpp in the build folder, made by
// tests/CMakeLists.txt), not into the compile flags of every test: a copy of the tree (another
// clone, the guard script's copies) then compiles each test as the compiler cache already holds
// it, and only that one file again.

#include <QFile>
#include <QString>
#include <QStringView>

namespace pf::test
{

namespace built
{
// As the build folder's test_paths.cpp gives them: plain paths, as the system takes them.
extern const char *const kOutputDir;     // the folder the tests write their pictures into
extern const char *const kBinaryDir;     // the folder the test programs are built in
extern const char *const kClassTool;     // the class tool, pemberic-class, as built
extern const char *const kScriptsDir;    // the repository's scripts/
extern const char *const kProgram;       // the program, pemberic, as built
extern const char *const kPlantedPlugin; // the library dressed as a Qt plugin
extern const char *const kLessonProbe;   // lesson_probe, as built
extern const char *const kDrawnShapes;   // the shapes the ink check holds drawn characters to
} // namespace built

// `path` with `tail` ("/name.png", say) after it.
inline QString Joined(const char *path, QStringView tail = {})
{
    QString joined = QFile::decodeName(path);
    joined.append(tail);
    return joined;
}

inline QString OutputDir(QStringView tail = {})
{
    return Joined(built::kOutputDir, tail);
}
inline QString BinaryDir(QStringView tail = {})
{
    return Joined(built::kBinaryDir, tail);
}
inline QString ScriptsDir(QStringView tail = {})
{
    return Joined(built::kScriptsDir, tail);
}
inline QString ClassTool()
{
    return Joined(built::kClassTool);
}
inline QString Program()
{
    return Joined(built::kProgram);
}
inline QString PlantedPlugin()
{
    return Joined(built::kPlantedPlugin);
}
inline QString LessonProbe()
{
    return Joined(built::kLessonProbe);
}
inline QString DrawnShapes()
{
    return Joined(built::kDrawnShapes);
}

} // namespace pf::test
