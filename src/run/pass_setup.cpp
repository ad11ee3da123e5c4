#include "run/pass_setup.h"

PassOptions pass_options_of(const RunSettings& settings,
                            const BlockConverter& converter) {
  PassOptions options;
  options.force_convert = settings.force_convert;
  options.utf8_check = settings.utf8_check;
  options.binary_check = settings.binary_check;
  options.newline_check = settings.newline_check;
  options.keep_file_time = settings.keep_file_time;
  options.report_only = settings.report_only;
  options.converter = converter;
  return options;
}
