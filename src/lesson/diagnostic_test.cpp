#include "lesson/diagnostic_test.h"

// Placeholder until the diagnostic test is built: the list stays empty, so the dispatcher finds
// no procedure for the first question and the visit ends.
void LoadDiagTestList() {}
