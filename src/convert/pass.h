// The conversion pass: one file through reader, converter and temporary
// file, and the replacement of the source.

#ifndef MORVELIN_CONVERT_PASS_H_
#define MORVELIN_CONVERT_PASS_H_

#include "convert/pass_buffers.h"
#include "convert/pass_options.h"
#include "convert/pass_result.h"
#include "platform/files.h"
#include "platform/platform_types.h"

/// A source its caller opened for reading a moment ago.
struct OpenedSource {
  FileHandle handle = kNoFile;
  FileState state;  // what the open found
};

/// Converts the file at `path` in place as `options` say, through
/// `buffers`, the files read, written and replaced through `files` and the
/// paths taken apart in `syntax`. What went wrong, if anything, is in the
/// result; the pass never ends the program. Under report_only the file is
/// read, checked and converted as ever and nothing is written: the result
/// is the one the conversion would give, short of what only writing shows
/// (a full disk, a folder the temporary file cannot be made in). With
/// `opened`, the file is read through its handle, which the pass then
/// owns.
PassResult run_conversion_pass(const char* path, const PassOptions& options,
                               PassBuffers& buffers, Files& files,
                               NameSyntax syntax,
                               const OpenedSource* opened = nullptr);

#endif  // MORVELIN_CONVERT_PASS_H_
