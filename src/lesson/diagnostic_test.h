#pragma once
// The diagnostic test: 30 multiple-choice questions, each rebuilt from a fixed seed by a lesson
// of the course, answered without feedback. The chosen and correct letters go to the student's
// record in Diag.dat, which the teacher prints and reviews with the student. Its questions run
// through the ordinary dispatcher loop in section 6 (problem mode 13).

#include <QString>
#include <cstdint>

extern int16_t gDiagTestNumProbs; // the number of questions: 30

// Fills gDiagTestProbs with the test's questions (title, seed, and a blank for each letter)
// and sets gDiagTestStatus to 1. The dispatcher calls it in the test's first pass.
void LoadDiagTestList();

// The introduction the test asks to begin with; its ending depends on the record-keeping mode
// (3 network, otherwise single computer).
QString DiagnosticIntroText(int16_t recordKeepingMode);

// The record number (from 1) of the logged-in student's earlier result in Diag.dat, or -1 when
// there is none (also when the file does not exist). Returns false when the file could not be
// read, after the 45-second wait for another copy's lock. The number is wide enough for every
// record of the longest file the program accepts.
bool FindDiagnosticRecord(int32_t &recordIndex);

// The Diagnostics menu's Diagnostic Test, from the introduction to the closing message. It runs
// only for a logged-in student; when the dispatcher returns before the last answer without the
// student ending the test, the test is reported as not completed.
void RunDiagnosticTest();
