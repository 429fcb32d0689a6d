#pragma once
// The scripts in scripts/ start the class tool PEMBERIC_CLASS_TOOL names, when it is set: while a
// NamedClassTool lives, it names the tool this build made, so that a test of a script runs that
// tool, never an older one the script would find in the repository's build folder.

#include "support/test_paths.h"

#include <QtGlobal>

namespace records_test
{

class NamedClassTool
{
  public:
    NamedClassTool() { qputenv("PEMBERIC_CLASS_TOOL", pf::test::built::kClassTool); }
    ~NamedClassTool() { qunsetenv("PEMBERIC_CLASS_TOOL"); }
    NamedClassTool(const NamedClassTool &) = delete;
    NamedClassTool &operator=(const NamedClassTool &) = delete;
};

} // namespace records_test
