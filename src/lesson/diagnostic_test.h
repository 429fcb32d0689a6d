#pragma once
// The diagnostic test's question list.

// Fills gDiagTestProbs with the test's questions and their seeds.
void LoadDiagTestList();
