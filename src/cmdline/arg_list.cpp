#include "cmdline/arg_list.h"

#include <stdlib.h>
#include <string.h>

#include "platform/memory.h"
#include "text/case_fold.h"

bool append_argument(ArgList* list, char* text, Memory& memory, bool owned) {
  ArgNode* node = static_cast<ArgNode*>(memory.allocate(sizeof(ArgNode)));
  if (!node) return false;
  node->text = text;
  node->next = nullptr;
  node->owned = owned;
  node->source = 0;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
  return true;
}

void free_arguments(ArgList* list, bool texts) {
  ArgNode* node = list->head;
  while (node) {
    ArgNode* next = node->next;
    if (texts && node->owned) free(node->text);
    free(node);
    node = next;
  }
  list->head = nullptr;
  list->tail = nullptr;
}

namespace {

// Merges two sorted chains into one; equal names keep the first chain's
// first.
ArgNode* merge(ArgNode* a, ArgNode* b) {
  ArgNode* head = nullptr;
  ArgNode** link = &head;
  while (a && b) {
    if (compare_names(b->text, a->text) < 0) {
      *link = b;
      b = b->next;
    } else {
      *link = a;
      a = a->next;
    }
    link = &(*link)->next;
  }
  *link = a ? a : b;
  return head;
}

// Sorts a chain of `count` nodes (count >= 1) and returns its new head.
// The chain is cut at its middle, each half sorted, and the halves merged:
// the depth of the halving is log2 of the count.
ArgNode* merge_sort(ArgNode* head, size_t count) {
  if (count <= 1) {
    head->next = nullptr;
    return head;
  }
  size_t half = count / 2;
  ArgNode* second = head;
  for (size_t i = 0; i < half; ++i) second = second->next;
  ArgNode* left = merge_sort(head, half);
  ArgNode* right = merge_sort(second, count - half);
  return merge(left, right);
}

}  // namespace

void sort_matches(ArgList* list, ArgNode** first) {
  if (!*first) return;
  size_t count = 0;
  for (ArgNode* node = *first; node; node = node->next) ++count;
  *first = merge_sort(*first, count);
  ArgNode* node = *first;
  while (node->next) node = node->next;
  list->tail = node;
}
