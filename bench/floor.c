/* The floor of a safe in-place rewrite, one thread: for each file named,
 * read it whole, write a copy beside it that takes its mode and times, and
 * rename the copy over it. Nothing is converted; what the command does
 * beyond this is its own cost.
 *
 *   floor FILE...       exit 0 when every file was rewritten
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char block[1 << 18];

/* Rewrites `path` through "<path>.floor"; 0 on success. */
static int rewrite(const char *path) {
  char temp[4096];
  if (snprintf(temp, sizeof temp, "%s.floor", path) >= (int)sizeof temp)
    return 1;
  int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 1;
  struct stat st;
  int out = -1;
  if (fstat(in, &st) != 0) goto fail;
  out = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) goto fail;
  for (;;) {
    ssize_t got = read(in, block, sizeof block);
    if (got < 0) goto fail;
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, block + done, (size_t)(got - done));
      if (put <= 0) goto fail;
      done += put;
    }
  }
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (fchmod(out, st.st_mode & 07777) != 0 || futimens(out, times) != 0)
    goto fail;
  if (close(out) != 0) {
    out = -1;
    goto fail;
  }
  out = -1;
  if (rename(temp, path) != 0) goto fail;
  close(in);
  return 0;
fail:
  if (out >= 0) close(out);
  unlink(temp);
  close(in);
  return 1;
}

int main(int argc, char **argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i)
    if (rewrite(argv[i]) != 0) {
      fprintf(stderr, "floor: %s: not rewritten\n", argv[i]);
      failed = 1;
    }
  return failed;
}
