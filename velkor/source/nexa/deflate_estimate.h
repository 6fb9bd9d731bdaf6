#pragma once

// Whether deflating a frame's payload can make it shorter, judged from its byte counts
// without deflating it. A payload of random or encrypted bytes (tokens, security data,
// ciphertext) only grows, and deflate's fixed cost per call (building the Huffman trees)
// is much larger than a small frame's other work.

#include <string_view>

namespace nexalib {

// False when coding every byte by its frequency alone, plus the table that describes the
// code, would take at least as many bytes as `plain` has. Repeats that deflate could
// refer back to are not counted, so a payload made of one random block repeated may be
// judged incompressible although it is not.
[[nodiscard]] bool DeflateMayShrink(std::string_view plain);

}  // namespace nexalib
