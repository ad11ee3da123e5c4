// The list the expanded arguments are collected in, and the order of the
// names that one pattern matched.

#ifndef MORVELIN_CMDLINE_ARG_LIST_H_
#define MORVELIN_CMDLINE_ARG_LIST_H_

#include "platform/memory.h"
#include "text/case_fold.h"  // compare_names

/// One argument of the list; nodes are only ever appended at the tail.
struct ArgNode {
  char* text;
  ArgNode* next;
  bool owned;  // text is a match, allocated for it, and belongs to the list
  int source;  // the argument it came from (expand_wildcards sets it)
};

/// A list with its head and its tail; empty when head is null.
struct ArgList {
  ArgNode* head;
  ArgNode* tail;
};

/// Appends a node for `text`, allocated from `memory`; with `owned` set the
/// text is a match the list keeps. False when no node can be allocated.
bool append_argument(ArgList* list, char* text, Memory& memory,
                     bool owned = false);

/// Frees every node and leaves the list empty; with `texts` set also the
/// texts the list owns (when the vector is given up).
void free_arguments(ArgList* list, bool texts = false);

/// Sorts the group that runs from `*first` to the end of the list into
/// ascending order (compare_names); `*first` is the link that holds the
/// group's first node (the list's head or the next field of the node
/// before), and the list's tail is updated. A merge sort of the nodes:
/// n log n comparisons, no memory.
void sort_matches(ArgList* list, ArgNode** first);

#endif  // MORVELIN_CMDLINE_ARG_LIST_H_
