#include "records/progress_codes.h"

// Placeholder until the record keeping draws the marks.
void ShowProgressCodes(int) {}
