// Rebuilding one command line from an argument vector that a shell has
// split already, for systems that hand the program no line of their own.

#ifndef MORVELIN_CMDLINE_JOIN_COMMAND_LINE_H_
#define MORVELIN_CMDLINE_JOIN_COMMAND_LINE_H_

/// A new line (released with free) whose split_command_line gives back
/// argv[0] .. argv[argc - 1]; null when memory is exhausted. Each argument
/// is quoted where it needs it, with backslashes and double quotes escaped.
/// What cannot be written so: a program name that begins with a double
/// quote, or holds one beside a blank, loses its double quotes; a program
/// name that ends in a lone lead byte loses that byte when arguments
/// follow; an argument other than the last that ends in a lone lead byte
/// takes the blank after it along, as every line split this way would.
char* join_command_line(int argc, char** argv);

#endif  // MORVELIN_CMDLINE_JOIN_COMMAND_LINE_H_
