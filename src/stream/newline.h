// The kinds of newline that end a line, as both line readers report them:
// the conversion pass's and the configuration file's.

#ifndef MORVELIN_STREAM_NEWLINE_H_
#define MORVELIN_STREAM_NEWLINE_H_

/// The newline that ended a line, or for the pass NL_UNSEEN: no line of the
/// file has ended in a newline yet, which write_line treats like NL_NONE.
/// The values are the newline's bytes, and its type is int throughout so
/// that a test may store a value that is none of them to see it replaced.
enum NewlineKind : int {
  NL_UNSEEN = -1,  // no newline seen yet (the pass's last_newline)
  NL_NONE = 0,     // the line ended at the end of the file
  NL_LF = 10,
  NL_CR = 13,
  NL_CRLF = 0x0D0A,
};

#endif  // MORVELIN_STREAM_NEWLINE_H_
