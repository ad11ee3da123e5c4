// Storage for the streams a test makes: one block of kFileBlock bytes, as
// the configuration file's reader has.

#ifndef MORVELIN_TESTS_SUPPORT_STREAM_BLOCKS_H_
#define MORVELIN_TESTS_SUPPORT_STREAM_BLOCKS_H_

#include <vector>

#include "platform/platform_types.h"
#include "stream/file_stream.h"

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

#endif  // MORVELIN_TESTS_SUPPORT_STREAM_BLOCKS_H_
