// The system's own EUC-JP to Shift JIS converter as an oracle: what it
// makes of every two-byte EUC character. Where the system has no iconv,
// there are no pairs and the tests that use them skip.

#ifndef MORVELIN_TESTS_SUPPORT_ICONV_PAIRS_H_
#define MORVELIN_TESTS_SUPPORT_ICONV_PAIRS_H_

#include <string>
#include <vector>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define MORVELIN_HAVE_ICONV 1
#endif

/// One EUC-JP character and the Shift JIS bytes iconv gives for it.
struct IconvPair {
  std::string euc;
  std::string shift_jis;
};

/// Every pair of bytes 0xA1-0xFE that iconv converts, in the order of the
/// bytes; empty when the system has no such converter.
inline std::vector<IconvPair> iconv_euc_pairs() {
  std::vector<IconvPair> pairs;
#ifdef MORVELIN_HAVE_ICONV
  iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
  if (cd == reinterpret_cast<iconv_t>(-1)) return pairs;
  for (unsigned a = 0xA1; a <= 0xFE; ++a) {
    for (unsigned b = 0xA1; b <= 0xFE; ++b) {
      char in[2] = {static_cast<char>(a), static_cast<char>(b)};
      char out[8];
      char* in_p = in;
      char* out_p = out;
      size_t in_left = 2, out_left = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == (size_t)-1 ||
          in_left != 0)
        continue;
      pairs.push_back({std::string(in, 2), std::string(out, out_p - out)});
    }
  }
  iconv_close(cd);
#endif
  return pairs;
}

#endif  // MORVELIN_TESTS_SUPPORT_ICONV_PAIRS_H_
