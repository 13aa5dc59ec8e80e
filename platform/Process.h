// Processes of this machine: this one's id, and whether another still runs.
#pragma once

#include <QtGlobal>

namespace vyk6::process {

// The id of this process.
qint64 CurrentId();
// Whether the process `pid` of this machine still runs, whoever runs it
// (one this process may not signal counts as running).
bool Alive(qint64 pid);

}  // namespace vyk6::process
