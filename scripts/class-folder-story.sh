#!/usr/bin/env bash
# The class folder's story, played with many seeds: the same randomized test that ctest runs with
# a few fixed seeds (tests/records/class_folder_story_test.cpp), here COUNT seeds from FIRST (1 by
# default), printing each that fails and, at the end, how many held. --seed N replays one seed alone,
# printing its steps when it fails. The story acts as the teacher's and students' accounts: run
# it as root.
#   bash scripts/class-folder-story.sh 200          seeds 1 to 200
#   bash scripts/class-folder-story.sh 200 5000     seeds 5000 to 5199
#   bash scripts/class-folder-story.sh --seed 5123  that seed alone
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -lt 1 ] || { [ "$1" = --seed ] && [ "$#" -ne 2 ]; }; then
  echo "Usage: bash scripts/class-folder-story.sh COUNT [FIRST] | --seed N" >&2
  exit 2
fi
bash scripts/build.sh pemberic-class test_records >/dev/null
export QT_QPA_PLATFORM=offscreen
if [ "$1" = --seed ]; then
  export PEMBERIC_STORY_SEED="$2"
else
  export PEMBERIC_STORY_COUNT="$1" PEMBERIC_STORY_FIRST="${2:-1}"
fi
exec build/tests/test_records --gtest_filter=LongStoryTest.LongRun
