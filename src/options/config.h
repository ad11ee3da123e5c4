// The configuration file beside the executable.

#ifndef MORVELIN_OPTIONS_CONFIG_H_
#define MORVELIN_OPTIONS_CONFIG_H_

/// Reads the configuration file of the program at `program_path` and
/// applies it to the settings and to `*switch_char`. A damaged file or
/// exhausted memory ends the program.
void read_config(const char* program_path, unsigned char* switch_char);

/// Releases the skip list; it is empty afterwards.
void free_skip_list();

#endif  // MORVELIN_OPTIONS_CONFIG_H_
