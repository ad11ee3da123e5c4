// What the tests of the streams and their readers need: storage of one
// block of kFileBlock bytes, as the configuration file's reader has, and
// bytes to send through them.

#ifndef MORVELIN_TESTS_SUPPORT_STREAM_BLOCKS_H_
#define MORVELIN_TESTS_SUPPORT_STREAM_BLOCKS_H_

#include <stddef.h>

#include <string>
#include <vector>

#include "platform/platform_types.h"
#include "stream/in_stream.h"
#include "stream/out_stream.h"

/// A block for an InStream: reads of kFileBlock bytes, no carry room.
class InBlock {
 public:
  InStorage storage() { return {bytes_.data(), 0, kFileBlock}; }

 private:
  std::vector<unsigned char> bytes_ = std::vector<unsigned char>(kFileBlock);
};

/// A block for an OutStream: one buffer of kFileBlock bytes.
class OutBlock {
 public:
  OutStorage storage() { return {bytes_.data(), kFileBlock, 1}; }

 private:
  std::vector<char> bytes_ = std::vector<char>(kFileBlock);
};

/// Bytes 0-255 over and over, so that a byte out of place shows.
inline std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

#endif  // MORVELIN_TESTS_SUPPORT_STREAM_BLOCKS_H_
