// The results of the conversion pass as the tests write and compare them.

#ifndef MORVELIN_TESTS_SUPPORT_PASS_RESULTS_H_
#define MORVELIN_TESTS_SUPPORT_PASS_RESULTS_H_

#include <stdint.h>

#include <ostream>

#include "convert/pass_result.h"

/// A pass that read every line, `lines` of them converted.
inline PassResult converted(long lines) {
  PassResult result;
  result.converted = lines;
  return result;
}

/// A pass that ended with `status`, about the line `number` (or its length).
inline PassResult refused(PassStatus status, uint64_t number = 0) {
  PassResult result;
  result.status = status;
  result.number = number;
  return result;
}

inline bool operator==(const PassResult& a, const PassResult& b) {
  return a.status == b.status && a.converted == b.converted &&
         a.number == b.number;
}

inline std::ostream& operator<<(std::ostream& out, const PassResult& r) {
  return out << "{status " << r.status << ", converted " << r.converted
             << ", number " << r.number << "}";
}

#endif  // MORVELIN_TESTS_SUPPORT_PASS_RESULTS_H_
