#include "convert/pass.h"

#include <stdlib.h>
#include <string.h>

#include "convert/convert_line.h"
#include "convert/convert_lines.h"
#include "convert/line_reader.h"
#include "convert/temp_name.h"
#include "platform/files.h"
#include "stream/in_stream.h"
#include "stream/out_stream.h"
#include "text/path_parts.h"

namespace {

// The prefix of the temporary names for `target` in `prefix`
// (kTempNameSize + sizeof kTempPrefix bytes): the directory part of the
// target and the temporary prefix, so that the temporary file lies beside
// the file it replaces and takes its place without a move between file
// systems.
void temp_prefix_beside(const char* target, char* prefix, NameSyntax syntax) {
  size_t directory =
      static_cast<size_t>(file_name_part(target, syntax) - target);
  memcpy(prefix, target, directory);
  memcpy(prefix + directory, kTempPrefix, sizeof kTempPrefix);
}

// Creates the temporary file for `target` in `out`, its name in `name`
// (kTempNameSize bytes). True on success; false when no name is left or the
// file cannot be created.
bool create_temp_file(const char* target, char* name, OutStream* out,
                      NameSyntax syntax) {
  char prefix[kTempNameSize + sizeof kTempPrefix];
  temp_prefix_beside(target, prefix, syntax);
  TempFileNamer namer(prefix, syntax);
  // The exclusive create tells that a name is taken (a file, or a link that
  // may lead nowhere), and then the next name is tried, at most once per
  // number.
  for (unsigned tried = 0; tried < 65536u; ++tried) {
    if (!namer.next_name(name)) return false;
    bool exists = false;
    if (out->create(name, &exists)) return true;
    if (!exists) return false;
  }
  name[0] = '\0';
  return false;
}

// What the run is told when the temporary file could not be completed: it
// is removed, and the source was never touched.
PassResult temp_file_failed(const char* temp_name, Files& files) {
  PassResult result;
  result.status = files.remove_file(temp_name) ? PASS_TEMP_WRITE_FAILED
                                               : PASS_TEMP_WRITE_REMOVE_FAILED;
  return result;
}

// Removes the temporary file that is not needed; `result` when that
// succeeds, else what the run is told.
PassResult remove_temp_file(const char* temp_name, const PassResult& result,
                            Files& files) {
  if (files.remove_file(temp_name)) return result;
  PassResult failed;
  failed.status = PASS_TEMP_REMOVE_FAILED;
  return failed;
}

// A pass that ended with `status`, about no line in particular.
PassResult failure(PassStatus status) {
  PassResult result;
  result.status = status;
  return result;
}

// The temporary file, made when the first line that changes is found: the
// unchanged bytes before that line come from the open source. Under
// report_only it is only found: the file to replace and a name beside it,
// which a real run could not do without, and nothing is written.
class TempOutput : public OutputStart {
 public:
  TempOutput(const char* path, InStream* in, OutStream* out, bool report_only,
             Files& files, NameSyntax syntax)
      : path_(path),
        in_(in),
        out_(out),
        report_only_(report_only),
        files_(files),
        syntax_(syntax) {}

  PassStatus start(uint64_t unchanged) override {
    // The file to replace: a symbolic link's target, beside which the
    // temporary file is made. A path that does not fit leaves no room for
    // a temporary name either.
    size_t length = files_.replacement_path(path_, target, sizeof target);
    if (length == 0 || length >= sizeof target) return PASS_TEMP_FAILED;
    found = true;
    if (report_only_) {
      char prefix[kTempNameSize + sizeof kTempPrefix];
      temp_prefix_beside(target, prefix, syntax_);
      TempFileNamer namer(prefix, syntax_);
      return namer.next_name(name) ? PASS_DONE : PASS_TEMP_FAILED;
    }
    if (!create_temp_file(target, name, out_, syntax_)) return PASS_TEMP_FAILED;
    created = true;
    // The output never holds more bytes than were read, and the source
    // is to be replaced: its cache can go as the output is written out.
    out_->drop_behind(in_->handle());
    // A read error counts as one of the line loop would.
    if (!out_->copy_start(in_->handle(), unchanged)) return PASS_OPEN_FAILED;
    return PASS_DONE;
  }

  bool writes() const override { return !report_only_; }

  char target[kTempNameSize];
  char name[kTempNameSize];
  bool found = false;    // target holds the file to replace
  bool created = false;  // name is the temporary file, made and open in out

 private:
  const char* path_;
  InStream* in_;
  OutStream* out_;
  bool report_only_;
  Files& files_;
  NameSyntax syntax_;
};

// Puts the complete temporary file `temp_name` in the place of `target`,
// the file the pass read (a symbolic link's target), found with the state
// `start` before its first byte was read. The name of a temporary file
// that has to stay is kept in `buffers`.
class SourceReplacement {
 public:
  SourceReplacement(const char* target, const char* temp_name,
                    const FileState& start, Files& files, PassBuffers& buffers)
      : target_(target),
        temp_name_(temp_name),
        start_(start),
        files_(files),
        buffers_(buffers) {}

  // `converted`, with the file that holds the converted text now, once the
  // temporary file took the place of the source, still open as `source`;
  // else what went wrong.
  PassResult replace(InStream* source, PassResult converted,
                     bool keep_file_time) {
    // The converted file takes everything but the text from the source:
    // its mode, owner and attributes, then its times from before the run.
    ReplaceMethod method =
        files_.prepare_replacement(temp_name_, target_, start_);
    if (method == REPLACE_FAILED) {
      // A source that was deleted or renamed away meanwhile has nothing
      // left to give: that is another process's doing, and the file is its.
      if (files_.file_changed(target_, start_)) return in_use();
      return temp_file_failed(temp_name_, files_);
    }
    if (method == REPLACE_BY_RENAME && keep_file_time)
      files_.set_file_times(temp_name_, start_);

    // What another process wrote meanwhile is not lost: the file is left
    // as that process made it and reported as in use.
    if (files_.file_changed(target_, start_)) return in_use();

    if (method == REPLACE_BY_RENAME) return by_rename(source, converted);
    return by_write_back(source, converted, keep_file_time);
  }

 private:
  PassResult by_rename(InStream* source, PassResult converted) {
    switch (
        files_.replace_file(target_, temp_name_, source->release(), start_)) {
      case REPLACEMENT_DONE: {
        // The name holds another file now, which the run must know again.
        FileState now;
        if (files_.file_state(target_, &now)) converted.file = file_id_of(now);
        return converted;
      }
      case REPLACEMENT_NAME_TAKEN:
        // Another process put a file in the name, or wrote to it, in the
        // moment before: it keeps what it made.
        return in_use();
      case REPLACEMENT_NOT_UNDONE:
        return leaving_temp(PASS_REPLACEMENT_NOT_UNDONE);
      case REPLACEMENT_OLD_LEFT:
        return failure(PASS_TEMP_REMOVE_FAILED);
      case REPLACEMENT_FAILED:
        break;
    }
    // Should the source be gone after all, the temporary file holds the
    // only copy of the text and stays, and the message names it.
    if (files_.get_file_attributes(target_) != kInvalidAttributes) {
      files_.remove_file(temp_name_);
      return failure(PASS_RENAME_FAILED);
    }
    return leaving_temp(PASS_RENAME_FAILED);
  }

  // Written back into the source itself, which keeps its links and owner,
  // and only into the file that was read: one that another process put in
  // its place, changed, deleted or renamed away since the last look is
  // left to that process. Refused before its first byte changed, the file
  // is as it was and the temporary file goes; interrupted, the complete
  // temporary file stays.
  PassResult by_write_back(InStream* source, PassResult converted,
                           bool keep_file_time) {
    source->close();
    WriteBack back = files_.write_back(target_, temp_name_, start_);
    FileState now;
    if (back == WRITE_BACK_CHANGED ||
        (back == WRITE_BACK_UNTOUCHED && !files_.file_state(target_, &now)))
      return in_use();
    if (back == WRITE_BACK_UNTOUCHED)
      return remove_temp_file(temp_name_, failure(PASS_WRITE_BACK_FAILED),
                              files_);
    if (back == WRITE_BACK_INTERRUPTED)
      return leaving_temp(PASS_WRITE_BACK_INTERRUPTED);
    if (keep_file_time) files_.set_file_times(target_, start_);
    converted.file = file_id_of(start_);
    return remove_temp_file(temp_name_, converted, files_);
  }

  // The temporary file removed and the file reported as in use.
  PassResult in_use() {
    return remove_temp_file(temp_name_, failure(PASS_IN_USE), files_);
  }

  // A failure with `status` that leaves the temporary file, which the run's
  // message names: its name is kept in the buffers.
  PassResult leaving_temp(PassStatus status) {
    PassResult result = failure(status);
    strcpy(buffers_.temp_left, temp_name_);
    result.temp_left = buffers_.temp_left;
    return result;
  }

  const char* target_;
  const char* temp_name_;
  const FileState& start_;
  Files& files_;
  PassBuffers& buffers_;
};

}  // namespace

PassResult run_conversion_pass(const char* path, const PassOptions& options,
                               PassBuffers& buffers, Files& files,
                               NameSyntax syntax, const OpenedSource* opened) {
  // The times come with the open file, before the first byte is read,
  // which moves the access time.
  InStream in(files, buffers.input_storage());
  FileState start;
  if (opened) {
    start = opened->state;
    in.adopt(opened->handle, start);
  } else if (!in.open(path, &start)) {
    return failure(PASS_OPEN_FAILED);
  }

  OutStream out(files, buffers.output_storage());
  TempOutput temp(path, &in, &out, options.report_only, files, syntax);
  FileFindings findings = start_findings(options);
  PassResult result = convert_lines(&in, &out, options, buffers.line, &findings,
                                    LINES_BY_BLOCK, &temp);
  // A read error ends the lines as the end of the file would; a partly
  // read file must never replace the source, so it counts as unreadable.
  if (in.error()) result = failure(PASS_OPEN_FAILED);
  // Only reporting, the file is what a real run would have found before it
  // replaced it: changed meanwhile, it would have been left to the other
  // process.
  if (options.report_only && result.status == PASS_DONE && temp.found &&
      files.file_changed(temp.target, start))
    return failure(PASS_IN_USE);
  if (options.report_only) result.file = file_id_of(start);
  // Nothing changed before the end or the refusal: nothing was written.
  if (!temp.created) return result;
  // The source stays open until the temporary file takes its place, so
  // that on Windows nobody writes to it meanwhile, and so that on POSIX
  // its last close comes after the rename.
  if (!out.close()) return temp_file_failed(temp.name, files);

  if (result.status != PASS_DONE || result.converted == 0)
    return remove_temp_file(temp.name, result, files);

  SourceReplacement replacement(temp.target, temp.name, start, files, buffers);
  return replacement.replace(&in, result, options.keep_file_time);
}
