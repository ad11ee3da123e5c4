/*
 * Decides, under one lock, whether a call fails: fail stores one rule per operation, and
 * should_fail counts matching calls against it.
 */
#include "support/fake_rules.h"

#include <string.h>

void FakeRules::fail(FakeOp op, int skip, int times, const char* path_part) {
  std::lock_guard<std::mutex> lock(mutex_);
  Rule& rule = rules_[op];
  rule.active = true;
  rule.skip = skip;
  rule.times = times;
  rule.path_part = path_part ? path_part : "";
}

int FakeRules::calls(FakeOp op) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rules_[op].seen;
}

bool FakeRules::should_fail(FakeOp op, const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Rule& rule = rules_[op];
  // A call off the bound path returns before it is counted or uses up skip.
  if (!rule.path_part.empty() &&
      (!path || !strstr(path, rule.path_part.c_str())))
    return false;
  ++rule.seen;
  if (!rule.active) return false;
  if (rule.skip > 0) {
    --rule.skip;
    return false;
  }
  // With skip 1 and times 2, call 1 passes, calls 2 and 3 fail and call 4 passes; -1 is never
  // decremented.
  if (rule.times == 0) return false;
  if (rule.times > 0) --rule.times;
  return true;
}

bool FakeRules::failing(FakeOp op) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rules_[op].active;
}

std::string FakeRules::path_part(FakeOp op) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rules_[op].path_part;
}
