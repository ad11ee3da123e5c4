// Runs the line loop of the pass over the bytes of a file both ways, by
// blocks and one line at a time, for the tests and the fuzz target that
// hold the block converter to the line-by-line functions.

#ifndef MORVELIN_TESTS_SUPPORT_LINES_REFERENCE_H_
#define MORVELIN_TESTS_SUPPORT_LINES_REFERENCE_H_

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "convert/block_convert.h"
#include "convert/convert_line.h"
#include "convert/convert_lines.h"
#include "convert/language_evidence.h"
#include "convert/pass_buffers.h"
#include "convert/pass_options.h"
#include "platform/platform.h"
#include "support/pass_results.h"

/// Whether the files of a run of the loop worked as files.
enum LinesFiles {
  FILES_FINE = 0,        // opened, created and closed
  FILES_NOT_OPENED = 1,  // the input could not be opened or the output made
  FILES_NOT_CLOSED = 2,  // the output could not be closed
  FILES_NOT_READ = 3,    // a read of the input, or of the output afterwards,
                         // failed
};

/// What the loop made of a file.
struct LinesOutcome {
  PassResult result;
  bool euc_seen = false;
  LanguageEvidence language;  // the scores of the lines read
  std::string bytes;          // what went to the output file
  LinesFiles broken = FILES_FINE;
  bool operator==(const LinesOutcome& o) const {
    return result == o.result && euc_seen == o.euc_seen &&
           language == o.language && bytes == o.bytes && broken == o.broken;
  }
};

/// How the input is read: `block` bytes a read with `carry` bytes of room
/// for a cut line (block 0: the pass's own storage).
struct LinesReading {
  LinePath path;
  size_t block;
  size_t carry;
};

/// Writes `bytes` to the file `name`; true when all of them went out.
inline bool write_bytes(const std::string& name, const std::string& bytes) {
  FILE* f = fopen(name.c_str(), "wb");
  if (!f) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && written;
}

/// Reads the whole file `name` into *bytes; true unless a read failed.
inline bool read_bytes(const std::string& name, std::string* bytes) {
  bytes->clear();
  FILE* f = fopen(name.c_str(), "rb");
  if (!f) return false;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes->append(chunk, got);
  const bool read = !ferror(f);
  fclose(f);
  return read;
}

/// Runs convert_lines on the file `in_name` into a new file `out_name`
/// (removed afterwards), seeded as the pass seeds it, under
/// `options` and with `buffers`.
inline LinesOutcome run_lines(const std::string& in_name,
                              const std::string& out_name,
                              const LinesReading& reading,
                              const PassOptions& options,
                              PassBuffers& buffers) {
  LinesOutcome outcome;
  std::vector<unsigned char> input(reading.carry + reading.block + 1);
  std::vector<char> output(kPageSize + reading.carry + reading.block +
                           kBlockSlack);
  {
    // The system's own files, for this run alone.
    SystemPlatform system;
    const bool pass_storage = reading.block == 0;
    InStream in(system.platform().files,
                pass_storage
                    ? buffers.input_storage()
                    : InStorage{input.data(), reading.carry, reading.block});
    OutStream out(system.platform().files,
                  pass_storage ? buffers.output_storage()
                               : OutStorage{output.data(), output.size(), 1});
    remove(out_name.c_str());
    bool exists = false;
    if (!in.open(in_name.c_str()) || !out.create(out_name.c_str(), &exists)) {
      outcome.broken = FILES_NOT_OPENED;
      return outcome;
    }
    FileFindings findings = start_findings(options);
    outcome.result = convert_lines(&in, &out, options, buffers.line, &findings,
                                   reading.path);
    outcome.euc_seen = findings.euc_seen;
    outcome.language = findings.language;
    if (in.error()) outcome.broken = FILES_NOT_READ;
    if (!out.close()) outcome.broken = FILES_NOT_CLOSED;
  }
  if (!read_bytes(out_name, &outcome.bytes) && outcome.broken == FILES_FINE)
    outcome.broken = FILES_NOT_READ;
  remove(out_name.c_str());
  return outcome;
}

/// The block converters of the instruction sets that this machine runs.
inline std::vector<BlockConverter> block_converters() {
  std::vector<BlockConverter> converters;
  for (const char* kind : {"scalar", "sse2", "avx2"}) {
    BlockConverter converter;
    if (find_block_converter(kind, &converter)) converters.push_back(converter);
  }
  return converters;
}

#endif  // MORVELIN_TESTS_SUPPORT_LINES_REFERENCE_H_
