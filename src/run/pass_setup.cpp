#include "run/pass_setup.h"

PassOptions pass_options_of(const RunSettings& settings,
                            const BlockConverter& converter) {
  PassOptions options;
  options.force_convert = settings.force_convert != 0;
  options.binary_check = settings.binary_check != 0;
  options.newline_check = settings.newline_check != 0;
  options.keep_file_time = settings.keep_file_time != 0;
  options.report_only = settings.report_only != 0;
  options.converter = converter;
  return options;
}
