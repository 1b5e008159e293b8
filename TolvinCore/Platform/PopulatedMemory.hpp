// Memory about to be written in full, given its pages in one step.
#pragma once

#include <cstddef>

namespace tolvin {

// Has the system put pages under the whole pages of [address, address + bytes) now, in one
// call, rather than one fault at a time as each is first written: for a large block one
// thread is about to fill (a vector of many records, reserved and then constructed), whose
// faults would otherwise stand in line on that thread. The contents are left as they are;
// where the system cannot do it, nothing happens and the pages come as they are written.
void populateForWriting(void* address, size_t bytes);

} // namespace tolvin
