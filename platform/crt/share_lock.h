// The share flags of CFile::Open as advisory locks on the open file, so that they hold
// between processes as well as between two CFiles of one process.
#pragma once

#include "windows.h"

namespace vorn::crt {

// Records what this open reads or writes and what it denies to others, and checks that
// no other open of the file conflicts. false on a conflict; closing fd drops the locks.
// Two opens that race may both be refused, never both admitted.
bool TakeShareLocks(int fd, bool bFdReadable, UINT nOpenFlags);
// Whether another open of the file holds any share lock: some CFile has it open now.
bool IsOpenElsewhere(int fd);

}
