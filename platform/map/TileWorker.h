#pragma once
// Tiles are read and decoded on a worker thread of their own.
#include "platform/core/WorkerThread.h"

namespace zv {

using TileWorker = WorkerThread;

}  // namespace zv
