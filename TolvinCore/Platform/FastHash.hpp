// A fast 64-bit hash of bytes (the XXH64 construction) for checksums of the program's own
// cache files and for telling file contents apart. Not a cryptographic hash: anyone can
// make two inputs collide on purpose, so it guards against accidents only.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvin {

uint64_t fastHash64(std::string_view bytes, uint64_t seed = 0);

} // namespace tolvin
