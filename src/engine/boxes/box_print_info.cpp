/*
 * Holds the definition of one global two-index table of doubles.
 */
#include "engine/boxes/box_print_info.h"

pf::FixedArray2<double, -1, 5, 1, 12> gpicCommentBoxPrintInfo;
