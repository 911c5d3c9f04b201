// The batch worker: every input loaded, run through the chain and saved under its output
// name, on as many workers as the job asks for. Each worker has its own loader and save
// context; which worker takes which picture changes nothing that is written or logged.
#pragma once

#include "batch/batch_control.h"
#include "batch/batch_job.h"
#include "batch/batch_log.h"

namespace glanc {

// Runs job over inputs until done or cancelled and returns the counts. Blocks the calling
// thread, which takes a share of the work. Without overwrite an existing name is skipped,
// and no file is ever replaced that was not there when the run started: a file appearing
// meanwhile, or a name an earlier input of this run took, is skipped too. A function that
// fails is logged and the picture still saved. After the last picture, unless cancelled,
// the written files are flushed to the disk and the summary is logged.
BatchTotals RunBatch(const BatchJob& job, BatchInputs& inputs, BatchControl& control,
                     BatchProgress& progress);

}  // namespace glanc
