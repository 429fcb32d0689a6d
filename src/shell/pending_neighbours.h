#pragma once
// What the menu calls in the lesson runner, the lesson engine and the record keeping.

#include "engine/text/text_state.h"
#include "lesson/catalogue.h"
#include "lesson/dispatcher.h"
#include "lesson/lesson_state.h"
#include "records/lesson_status.h"
#include "records/progress_legend.h"
