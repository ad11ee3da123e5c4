// The loop of the block converter, on the words of one instruction set.
//
// The block is taken 64 bytes at a time, a word, as the bit masks of
// word_masks.h: line feeds, CRs, bytes that stop the block path, high
// bytes. The characters of a word are found without a branch per byte, the
// pairs are converted on vector lanes, and the line checks become mask
// tests at the line ends. Runs of words that need no look of their own are
// taken a run at a time.
//
// The words W of an instruction set give:
//   int count(uint64_t x): the set bits of x;
//   WordMasks classify(const unsigned char* p): the masks of the 64 bytes
//     at p;
//   uint64_t equal(const unsigned char* p, unsigned char b): those of them
//     that are b;
//   void convert(p, uint64_t leads, uint64_t trails, unsigned char* dst):
//     writes them to dst with the characters whose lead and trail bytes
//     (all 0xA1-0xFE; p[-1] is readable, the lead of a first trail byte)
//     the masks name converted, as jis_tables.h states;
//   void copy(p, dst): writes them as they are;
//   void drop(unsigned char* dst, uint64_t drops): takes the bytes of a
//     mask (at least one) out of the 64 at dst, moving the rest down.
// block_loop<W> is inlined whole into one function per instruction set
// (block_scalar.cpp, block_sse2.cpp, block_avx2.cpp), so that nothing in
// it is a call.

#ifndef MORVELIN_CONVERT_BLOCK_LOOP_H_
#define MORVELIN_CONVERT_BLOCK_LOOP_H_

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "convert/block_convert.h"
#include "convert/jis_tables.h"
#include "convert/language_evidence.h"
#include "convert/line_reader.h"
#include "convert/word_masks.h"
#include "text/byte_class.h"

// The words that the block converter looks over at once before it
// converts them: few enough that their masks and bytes stay in the first
// level cache, and far fewer bytes than the shortest line buffer holds.
const size_t kRunWords = 128;

/// Where the block converter stands, shared by the steps of block_loop.
struct BlockState {
  const unsigned char* in;
  size_t end;  // the bytes up to the last line feed: only they hold lines
  unsigned char* out;
  const BlockLimits* limits;
  FileFindings* findings;
  // Lines with high bytes are taken only once the file is settled as EUC:
  // past the Shift JIS test and no longer possibly UTF-8. Neither changes
  // here, as such lines are left to the line-by-line path until then.
  bool high_settled;
  BlockDone done;     // the lines taken so far
  size_t base;        // the word at hand
  size_t line_start;  // where the current line begins
  size_t written;     // output bytes of the words so far
  // What the current line holds in the words before this one.
  uint64_t line_stops;
  uint64_t line_high;
  uint64_t line_pairs;
  // 1 when the word's first byte ends a character, else 0; and 1 when the
  // previous word ended in a CR before an LF. Bits, not yes/no: the steps
  // or them into masks at place 0 (as WordPairs::trail_out comes out).
  unsigned trail;
  unsigned cr_before;
  size_t by_word_until;  // the words before this go one at a time
  // The characters are scored into findings->language while the language
  // test is on and its judgement is not settled by the lines taken; the
  // scores as they stood after the last line taken are kept, as the lines
  // after it are the line-by-line path's.
  bool gathering;
  LanguageEvidence language_taken;
};

/// The place after the last line feed of the `size` bytes at `in`, 0 when
/// there is none.
inline size_t whole_lines_end(const unsigned char* in, size_t size) {
  size_t end = size;
  while (end > 0 && in[end - 1] != 0x0A) --end;
  return end;
}

/// True when lines from s.line_start on may be taken, the test that every
/// way of taking lines makes: none holds a byte that stops it (`stops`, the
/// current line's in the words before included), they all end in one
/// newline kind (`one_kind`), `kind`, which the newline check lets follow
/// the lines taken so far, none is too long (`length`: that of the longest,
/// or more), and none holds a high byte (`high`, likewise) while the Shift
/// JIS test or the UTF-8 evidence waits.
inline bool lines_may_be_taken(const BlockState& s, uint64_t stops,
                               bool one_kind, NewlineKind kind, size_t length,
                               uint64_t high) {
  return !stops && one_kind &&
         (!s.limits->newline_check || s.findings->last_newline == NL_UNSEEN ||
          s.findings->last_newline == kind) &&
         length < s.limits->line_buffer_size && (s.high_settled || !high);
}

/// Takes the lines of the word at s.base that end before its place
/// `after`, the last in a newline of kind `kind`: `lines` of them, of which
/// `converted` had a character converted. `drops` are the bytes of the
/// word that its output leaves out.
template <class W>
inline void take_lines_before(BlockState& s, uint32_t lines, long converted,
                              NewlineKind kind, unsigned after,
                              uint64_t drops) {
  s.findings->line_number += lines;
  s.findings->last_newline = kind;
  s.findings->converted += converted;
  s.line_start = s.base + after;
  s.done.taken = s.line_start;
  s.done.written = s.written + after - W::count(drops & bits_between(0, after));
  s.line_stops = s.line_high = s.line_pairs = 0;
}

/// Scores the characters whose first bytes are the set bits of `firsts`
/// among the 64 bytes at p into `*e`, as long as the judgement is not
/// settled: characters whose bytes are both 0xA1-0xFE, the trail of one at
/// place 63 at p[64]. The sums are kept apart from *e while the loop runs,
/// as its stores could otherwise change the bytes at p.
inline void add_language_word(LanguageEvidence* e, const unsigned char* p,
                              uint64_t firsts) {
  while (firsts) {
    uint32_t room = language_room(*e);
    if (!room) return;
    uint32_t characters = e->characters;
    int32_t korean = e->korean, chinese = e->chinese;
    for (; firsts && room; firsts &= firsts - 1, --room) {
      const unsigned i = static_cast<unsigned>(__builtin_ctzll(firsts));
      const CellScores s = cell_scores(p[i], p[i + 1]);
      ++characters;
      korean += s.korean;
      chinese += s.chinese;
    }
    e->characters = characters;
    e->korean = korean;
    e->chinese = chinese;
  }
}

/// A line is taken: the scores so far are those of the lines taken, and
/// they may settle the judgement.
inline void take_line_language(BlockState& s) {
  s.language_taken = s.findings->language;
  s.gathering = language_room(s.language_taken) != 0;
}

/// Scores the characters whose first bytes `kanji_firsts` names in the 64
/// bytes at p (as add_language_word). Those before place `taken_end` (0
/// when no line that ends in the word is taken) belong to lines taken; the
/// others to the line that goes on.
inline void gather_language(BlockState& s, const unsigned char* p,
                            uint64_t kanji_firsts, unsigned taken_end) {
  if (taken_end) {
    add_language_word(&s.findings->language, p,
                      kanji_firsts & bits_between(0, taken_end));
    take_line_language(s);
  }
  add_language_word(&s.findings->language, p,
                    kanji_firsts & bits_between(taken_end, 64));
}

/// What a look over a run of whole words found.
struct RunSurvey {
  size_t words;    // the words of the run
  size_t run_end;  // the place after them
  uint64_t lfs[kRunWords];
  // The high bytes of each word, and after the last one whether the byte
  // after the run can be a trail byte.
  uint64_t highs[kRunWords + 1];
  uint64_t run_high;  // any high byte in the run
  unsigned cr_last;   // 1 when the run ends in a CR: the next cr_before
  bool ordinary;      // the run can be taken whole
  bool one_kind;      // all its lines end in the same newline
  NewlineKind kind;   // one_kind: that newline
};

/// Looks over the run of whole words at s.base, at most kRunWords: it is
/// ordinary when no word of it needs a word-by-word look: its lines all end
/// in one newline kind and may be taken as one, with every high byte but
/// 0xA1-0xFE stopping them.
template <class W>
inline void survey_run(const BlockState& s, RunSurvey* r) {
  const unsigned char* in = s.in;
  r->words =
      (s.end - s.base) / 64 < kRunWords ? (s.end - s.base) / 64 : kRunWords;
  r->run_end = s.base + 64 * r->words;
  // What stops the run's lines, and high bytes but 0xA1-0xFE.
  uint64_t unusual = s.line_stops, run_high = 0, crs = 0;
  // Bits where a line feed and a CR right before it disagree: none are
  // set when every line of the run ends in CR LF.
  uint64_t cr_lf_mismatch = 0;
  uint64_t cr_last = s.cr_before;
  for (size_t k = 0; k < r->words; ++k) {
    const WordMasks m = W::classify(in + s.base + 64 * k);
    r->lfs[k] = m.lf;
    r->highs[k] = m.high;
    unusual |= m.stop | (m.high & ~m.kanji);
    run_high |= m.high;
    crs |= m.cr;
    cr_lf_mismatch |= m.lf ^ ((m.cr << 1) | cr_last);
    cr_last = m.cr >> 63;
  }
  // A CR that ends the run is a newline byte only before a line feed.
  cr_lf_mismatch |= cr_last & static_cast<uint64_t>(r->run_end == s.end ||
                                                    in[r->run_end] != 0x0A);
  r->one_kind = (crs == 0 && s.cr_before == 0) || cr_lf_mismatch == 0;
  r->kind = crs == 0 && s.cr_before == 0 ? NL_LF : NL_CRLF;
  r->run_high = run_high;
  r->cr_last = static_cast<unsigned>(cr_last);
  r->ordinary =
      lines_may_be_taken(s, unusual, r->one_kind, r->kind,
                         r->run_end - s.line_start, s.line_high | run_high);
}

/// Copies and counts an ordinary run without high bytes, which is its own
/// output; a line that it ends had a converted character only in the words
/// before it. Returns the line feeds of the run, all or-ed.
template <class W>
inline uint64_t take_ascii_run(BlockState& s, const RunSurvey& r) {
  uint64_t any_lf = 0;
  memcpy(s.out + s.written, s.in + s.base, r.run_end - s.base);
  for (size_t k = 0; k < r.words; ++k) {
    const uint64_t lf = r.lfs[k];
    s.findings->line_number += static_cast<uint32_t>(W::count(lf));
    s.line_start =
        lf ? s.base + 64 * k + 64 - static_cast<unsigned>(__builtin_clzll(lf))
           : s.line_start;
    any_lf |= lf;
  }
  if (any_lf && s.line_pairs) ++s.findings->converted;
  if (any_lf) s.line_pairs = 0;
  if (any_lf && s.gathering) take_line_language(s);
  return any_lf;
}

/// Scores the characters of an ordinary run with high bytes, found as
/// take_kanji_run finds them, before it moves s.trail on. Its high bytes
/// are all 0xA1-0xFE, and the trail of a character that ends past the run
/// is the byte after it.
inline void gather_kanji_run(BlockState& s, const RunSurvey& r) {
  unsigned trail = s.trail;
  for (size_t k = 0; k < r.words && s.gathering; ++k) {
    const uint64_t pairs = kanji_firsts(r.highs[k], trail, r.highs[k + 1] & 1);
    trail = static_cast<unsigned>(pairs >> 63);
    const uint64_t lf = r.lfs[k];
    gather_language(s, s.in + s.base + 64 * k, pairs,
                    lf ? 64 - static_cast<unsigned>(__builtin_clzll(lf)) : 0);
  }
}

/// Converts and counts an ordinary run with high bytes, its output
/// `dropped` bytes behind its input. Every high byte is a lead and a trail
/// byte of EUC here, so the next word's first byte ends a character when
/// it is high. Returns the line feeds of the run, all or-ed; `*alone` gets
/// the high bytes of the run that are in no character (the last of a run
/// of odd length), or-ed.
template <class W>
inline uint64_t take_kanji_run(BlockState& s, const RunSurvey& r,
                               size_t dropped, uint64_t* alone) {
  uint64_t any_lf = 0;
  uint64_t any_alone = 0;
  if (s.gathering) gather_kanji_run(s, r);
  // The first byte of the run ends a character that is converted, unless
  // that is a half-width katakana; later words follow words of the run,
  // which hold no 0x8E.
  unsigned trail_converts = s.trail && s.in[s.base - 1] != 0x8E;
  for (size_t k = 0; k < r.words; ++k) {
    const size_t at = s.base + 64 * k;
    const uint64_t lf = r.lfs[k];
    uint64_t word_alone;
    const uint64_t pairs =
        kanji_firsts(r.highs[k], s.trail, r.highs[k + 1] & 1, &word_alone);
    any_alone |= word_alone;
    W::convert(s.in + at, pairs, (pairs << 1) | trail_converts,
               s.out + at - dropped);
    s.trail = static_cast<unsigned>(pairs >> 63);
    trail_converts = s.trail;
    s.findings->line_number += static_cast<uint32_t>(W::count(lf));
    s.findings->converted +=
        W::count(converted_line_ends(lf, pairs, s.line_pairs != 0));
    // What the line after the last line feed holds so far.
    const uint64_t through_last_lf =
        lf ? ~UINT64_C(0) >> __builtin_clzll(lf) : 0;
    s.line_pairs = (lf ? 0 : s.line_pairs) | (pairs & ~through_last_lf);
    s.line_start = lf ? at + 64 - static_cast<unsigned>(__builtin_clzll(lf))
                      : s.line_start;
    any_lf |= lf;
  }
  *alone = any_alone;
  return any_lf;
}

/// Takes the run of whole words at s.base at once when it is ordinary, and
/// moves s.base past it: true. Otherwise its words are left to take_word,
/// one at a time (s.by_word_until): false.
template <class W>
inline bool take_run(BlockState& s) {
  RunSurvey r;
  survey_run<W>(s, &r);
  if (!r.ordinary) {
    s.by_word_until = r.run_end;
    return false;
  }
  const size_t dropped = s.base - s.written;
  r.highs[r.words] = r.run_end < s.end && is_euc_trail(s.in[r.run_end]);
  uint64_t any_lf;
  if (r.run_high) {
    // A byte alone, outside any character, is found while the run is
    // converted, where its characters are found anyway. With only EUC
    // taken the run is then undone (what it wrote is scratch beyond the
    // output so far) and its words are looked at one at a time, which
    // stops at that byte's line.
    const BlockState before = s;
    const FileFindings findings_before = *s.findings;
    uint64_t alone;
    any_lf = take_kanji_run<W>(s, r, dropped, &alone);
    if (alone && s.limits->only_euc) {
      s = before;
      *s.findings = findings_before;
      s.by_word_until = r.run_end;
      return false;
    }
  } else {
    any_lf = take_ascii_run<W>(s, r);
  }
  if (any_lf) {
    s.findings->last_newline = r.kind;
    s.done.taken = s.line_start;
    s.done.written = s.line_start - dropped;
  }
  s.cr_before = r.cr_last;
  s.written += r.run_end - s.base;
  s.base = r.run_end;
  return true;
}

/// Converts a word that holds other high bytes than 0xA1-0xFE and 0x8E by
/// walking its characters as convert_euc_line does, into the 64 bytes at
/// dst (the 0x8E bytes dropped are still there, named in `drops`). Every
/// line that reaches the block converter is past the Shift JIS test, so a
/// character is an EUC lead byte followed by an EUC trail byte, and any
/// other byte stands alone.
inline WordPairs walk_word(const unsigned char* p, int next, unsigned trail_in,
                           unsigned char* dst) {
  memcpy(dst, p, 64);
  WordPairs w = {0, 0, 0};
  unsigned i = 0;
  if (trail_in) {
    if (p[-1] != 0x8E) dst[0] = sjis_trail(p[-1], p[0]);
    i = 1;
  }
  while (i < 64) {
    const unsigned char a = p[i];
    const int b = i + 1 < 64 ? p[i + 1] : next;
    if (a >= 0x80 && is_euc_lead(a) && b >= 0 &&
        is_euc_trail(static_cast<unsigned char>(b))) {
      w.pairs |= bit(i);
      if (a == 0x8E) {
        w.drops |= bit(i);
      } else {
        dst[i] = sjis_lead(a);
        if (i + 1 < 64)
          dst[i + 1] = sjis_trail(a, static_cast<unsigned char>(b));
      }
      if (i + 1 == 64) w.trail_out = 1;
      i += 2;
    } else {
      ++i;
    }
  }
  return w;
}

/// Converts the word at p (whose byte after it is `next`, -1 when there is
/// none) with its masks `*m` into dst, the bytes dropped taken out; the
/// characters it found. A word with 0x8F adds it to m->stop, and with
/// only_euc so does every high byte outside a character.
template <class W>
inline WordPairs convert_word(const BlockState& s, const unsigned char* p,
                              int next, WordMasks* m, unsigned char* dst) {
  WordPairs w;
  // A first byte that ends a half-width katakana stays as it is.
  const unsigned first_trail = s.trail && p[-1] != 0x8E ? 1u : 0u;
  if (!m->high) {
    W::copy(p, dst);
    w.pairs = w.drops = 0;
    w.trail_out = 0;
  } else if (!(m->high & ~m->kanji)) {
    w.pairs = kanji_pairs(m->high, s.trail, next);
    w.drops = 0;
    w.trail_out = static_cast<unsigned>(w.pairs >> 63);
    W::convert(p, w.pairs, (w.pairs << 1) | first_trail, dst);
  } else {
    const uint64_t shifts = W::equal(p, 0x8E);
    if (!(m->high & ~m->kanji & ~shifts)) {
      w = kana_pairs(m->kanji, shifts, s.trail, next);
      const uint64_t leads = w.pairs & ~w.drops;
      W::convert(p, leads, (leads << 1) | first_trail, dst);
      if (w.drops) W::drop(dst, w.drops);
    } else {
      w = walk_word(p, next, s.trail, dst);
      if (w.drops) compact(dst, w.drops);
      // 0x8F is no EUC trail byte, so each one starts a character: a
      // three-byte one, which refuses the file on the line-by-line path.
      // Only a word with other high bytes than these can hold it.
      m->stop |= W::equal(p, 0x8F);
    }
  }
  // A high byte that is neither the first nor the second byte of a
  // character stands outside EUC: it stops its line when only EUC is taken.
  if (s.limits->only_euc)
    m->stop |= m->high & ~(w.pairs | (w.pairs << 1) | s.trail);
  return w;
}

/// The CRs of a word that are newline bytes: those right before an LF.
inline uint64_t cr_before_lf(const WordMasks& m, int next) {
  return m.cr & ((m.lf >> 1) | (static_cast<uint64_t>(next == 0x0A) << 63));
}

/// Counts the lines that end in the word at s.base at once, when it is the
/// usual word: all its newlines are of one kind, and its lines may be
/// taken as one (none is longer than from s.line_start to the word's end).
/// A line had a character converted when a first byte lies between its
/// start and its line feed, which filling the first bytes up to the next
/// line feed shows. Returns the place after the word's last line feed, or 0
/// when the word is not the usual one (nothing then counted).
template <class W>
inline unsigned take_lines_at_once(BlockState& s, const WordMasks& m,
                                   const WordPairs& w, uint64_t cr_lf,
                                   uint64_t stops) {
  const uint64_t crlf_ends = m.lf & ((cr_lf << 1) | s.cr_before);
  const NewlineKind kind = crlf_ends ? NL_CRLF : NL_LF;
  if (!lines_may_be_taken(s, s.line_stops | stops,
                          crlf_ends == 0 || crlf_ends == m.lf, kind,
                          s.base + 64 - s.line_start, s.line_high | m.high))
    return 0;
  const unsigned after_last = 64 - static_cast<unsigned>(__builtin_clzll(m.lf));
  take_lines_before<W>(
      s, static_cast<uint32_t>(W::count(m.lf)),
      W::count(converted_line_ends(m.lf, w.pairs, s.line_pairs != 0)), kind,
      after_last, w.drops);
  return after_last;
}

/// Takes the lines that end in the word at s.base one by one, the first
/// from place `*from` of the word, until one that is for the line-by-line
/// path: false then. `*from` becomes the place after the last line taken.
template <class W>
inline bool take_lines_one_by_one(BlockState& s, const WordMasks& m,
                                  const WordPairs& w, uint64_t cr_lf,
                                  uint64_t stops, unsigned* from) {
  for (uint64_t lfs = m.lf; lfs; lfs &= lfs - 1) {
    const unsigned e = static_cast<unsigned>(__builtin_ctzll(lfs));
    const uint64_t range = bits_between(*from, e);
    const unsigned crlf =
        e > 0 ? static_cast<unsigned>(cr_lf >> (e - 1)) & 1 : s.cr_before;
    const size_t line_length = s.base + e - s.line_start - crlf;
    const NewlineKind line_kind = crlf ? NL_CRLF : NL_LF;
    if (!lines_may_be_taken(s, s.line_stops | (stops & range), true, line_kind,
                            line_length, s.line_high | (m.high & range)))
      return false;
    take_lines_before<W>(s, 1, (s.line_pairs | (w.pairs & range)) != 0,
                         line_kind, e + 1, w.drops);
    *from = e + 1;
  }
  return true;
}

/// Converts the word at s.base (`length` bytes of it, the last one maybe
/// short) and takes the lines that end in it; keeps what the line after
/// them holds and moves s.base on. False when a line is for the
/// line-by-line path (nothing of it taken).
template <class W>
inline bool take_word(BlockState& s) {
  // The first and the last word are copied, so that the byte before a
  // word, all its 64 bytes and the byte after it can be read; spaces fill
  // the last one.
  unsigned char edge[1 + 64 + 1];
  const size_t length = s.end - s.base < 64 ? s.end - s.base : 64;
  const unsigned char* p = s.in + s.base;
  const int next = s.base + 64 < s.end ? s.in[s.base + 64] : -1;
  if (s.base == 0 || length < 64) {
    edge[0] = s.base > 0 ? s.in[s.base - 1] : 0;
    memcpy(edge + 1, s.in + s.base, length);
    memset(edge + 1 + length, ' ', 64 - length);
    edge[1 + 64] = static_cast<unsigned char>(next);
    p = edge + 1;
  }
  WordMasks m = W::classify(p);
  const WordPairs w = convert_word<W>(s, p, next, &m, s.out + s.written);
  s.trail = w.trail_out;

  // A CR is a newline byte only right before an LF; any other CR ends the
  // line as a newline of its own, which the line-by-line path takes.
  const uint64_t cr_lf = cr_before_lf(m, next);
  const uint64_t stops = m.stop | (m.cr & ~cr_lf);
  unsigned from =
      s.line_start > s.base ? static_cast<unsigned>(s.line_start - s.base) : 0;
  const unsigned first = from;
  bool all_taken = true;
  if (m.lf) {
    const unsigned after_last = take_lines_at_once<W>(s, m, w, cr_lf, stops);
    if (after_last)
      from = after_last;
    else
      all_taken = take_lines_one_by_one<W>(s, m, w, cr_lf, stops, &from);
  }
  // The lines taken keep their characters' scores, also when a later line
  // of the word is for the line-by-line path. Only characters whose bytes
  // are both 0xA1-0xFE are scored.
  if (s.gathering) {
    const uint64_t kanji_trails =
        (m.kanji >> 1) |
        (static_cast<uint64_t>(next >= 0xA1 && next <= 0xFE) << 63);
    gather_language(s, p,
                    w.pairs & m.kanji & kanji_trails & bits_between(first, 64),
                    from != first ? from : 0);
  }
  if (!all_taken) return false;
  const uint64_t rest = bits_between(from, 64);
  s.line_stops |= stops & rest;
  s.line_high |= m.high & rest;
  s.line_pairs |= w.pairs & rest;
  s.cr_before = static_cast<unsigned>(cr_lf >> 63);
  s.written += length - W::count(w.drops);
  s.base += 64;
  return true;
}

/// The block converter on the words of W, as ConvertBlock converts
/// (block_convert.h).
template <class W>
inline BlockDone block_loop(const unsigned char* in, size_t size,
                            unsigned char* out, const BlockLimits& limits,
                            FileFindings* findings) {
  BlockState s;
  s.in = in;
  s.end = whole_lines_end(in, size);
  s.out = out;
  s.limits = &limits;
  s.findings = findings;
  s.high_settled = findings->euc_seen && !findings->utf8.well_formed;
  s.done = {0, 0, BLOCK_UNFINISHED};
  s.base = s.line_start = s.written = 0;
  s.line_stops = s.line_high = s.line_pairs = 0;
  s.trail = s.cr_before = 0;
  s.by_word_until = 0;
  s.gathering = limits.language_check && language_room(findings->language) != 0;
  s.language_taken = findings->language;
  while (s.base < s.end) {
    // A run of whole words after the first is looked over first, and
    // taken without a branch per word when none of it needs a look.
    if (s.base >= s.by_word_until && s.base > 0 && s.end - s.base >= 64 &&
        take_run<W>(s))
      continue;
    if (!take_word<W>(s)) {
      s.done.stop = BLOCK_NEEDS_LINE;
      break;
    }
  }
  // The scores of the line that is not taken are the line-by-line path's.
  findings->language = s.language_taken;
  return s.done;
}

#endif  // MORVELIN_CONVERT_BLOCK_LOOP_H_
