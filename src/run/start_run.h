#pragma once
// Start-up of a new run or of a continuation from the temp G(R) file.

void startRun();
