// SPDX-License-Identifier: GPL-3.0-or-later
// Memory for the rows a statement reader makes, handed out from blocks of one
// huge page. A large statement makes a row every few dozen bytes of file;
// from the ordinary heap every new 4 KB page of them costs a fault, which on
// a virtual machine took about as long as reading the rows themselves. A block
// is given back once every row in it is freed, from whichever thread.
#pragma once

#include <cstddef>

namespace row_blocks {

// Memory for one row of bytes, aligned to 16; throws std::bad_alloc.
void *Allocate(std::size_t bytes);
// Gives back what Allocate handed out; any thread may call it.
void Free(void *memory) noexcept;

} // namespace row_blocks
