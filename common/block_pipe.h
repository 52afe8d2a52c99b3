// Blocks made on one thread and written on another: the reading and
// widening of the next block overlap the kernel's write of this one.
#ifndef BLOCK_PIPE_H
#define BLOCK_PIPE_H

#include "dos_text.h"

#include <cstddef>
#include <functional>

namespace dos_text {

using block_maker = std::function<void(block_sink&)>;
using block_write = std::function<bool(const char*, std::size_t)>;

// Runs make on a thread of its own, with a sink for a writer of blocks of
// size bytes, while this thread gives each block handed over to write, in
// order.  Returns once make has returned and its blocks are written: true
// when every write succeeded.  After a write fails, make's next hand-over
// fails and nothing more is written.  The thread takes no signal, so that
// a handler runs on the thread that writes, never beside a write.  Where
// no thread can be had, make runs here and its blocks are written as they
// come, and so too where large is false: for a job of a block or so,
// starting a thread costs more than it saves.  An exception out of make
// comes out here; write must throw none.
bool write_beside(std::size_t size, bool large, const block_maker& make, const block_write& write);

}  // namespace dos_text

#endif
