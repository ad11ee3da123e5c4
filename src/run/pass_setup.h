// The conversion pass's options, made from the run's settings.

#ifndef MORVELIN_RUN_PASS_SETUP_H_
#define MORVELIN_RUN_PASS_SETUP_H_

#include "convert/block_convert.h"
#include "convert/pass_options.h"
#include "options/settings.h"

/// What the pass reads of `settings`, with the block converter `converter`.
PassOptions pass_options_of(const RunSettings& settings,
                            const BlockConverter& converter);

#endif  // MORVELIN_RUN_PASS_SETUP_H_
