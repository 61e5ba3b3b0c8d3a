/* A slow and faulty disc for the end-to-end tests and the benchmark: a FUSE file system that
 * serves a folder read-only, like a CD, and misbehaves on request; or, with --writable, a
 * drive whose writes can be held, like a slow stick.
 *
 *   slowfs SOURCE MOUNTPOINT [--rate=BYTES_PER_SECOND] [--delay=NAME:OFFSET:MS]...
 *          [--eio=NAME:OFFSET]... [--log=FILE] [--foreground]
 *          [--writable [--hold-writes-while=FILE]]
 *
 *   --rate   all reads together move at most this many bytes a second (a slow drive)
 *   --delay  in each open of the file NAME (a name in the root of SOURCE), the first read that
 *            reaches OFFSET is held for MS milliseconds (a drive spinning up, a retried spot)
 *   --eio    every read of NAME that reaches OFFSET fails with EIO (a scratched spot)
 *   --log    (an absolute path) one line per held read: "hold NAME OFFSET" when it starts waiting
 * and "release NAME OFFSET" just before its data goes back, so a test can tell what happened while
 * the read was pending
 *   --writable  files and folders can be made, written, renamed and removed
 *   --hold-writes-while  (an absolute path) every write waits while FILE exists; the log gets
 *            "hold-write NAME OFFSET" when a write starts waiting and "release-write NAME
 *            OFFSET" when it goes on, so a test can act while the destination holds a write
 *
 * Reads bypass the page cache (direct I/O), so every read the program makes reaches us.
 * Unmount with `fusermount3 -u MOUNTPOINT` (or `umount` as root). */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define MAX_RULES 16

struct rule {
  char name[NAME_MAX + 1];
  off_t offset;
  long ms; /* delay rules only */
};

static struct {
  char source[PATH_MAX];
  double rate; /* bytes a second; 0: no limit */
  struct rule delays[MAX_RULES];
  int delayCount;
  struct rule faults[MAX_RULES];
  int faultCount;
  char log[PATH_MAX];
  int writable;
  char holdWhile[PATH_MAX]; /* writes wait while this file exists; "" for never */
} options;

static pthread_mutex_t rateLock = PTHREAD_MUTEX_INITIALIZER;
static double rateNextFree; /* when the drive is free for the next read, in seconds */
static pthread_mutex_t logLock = PTHREAD_MUTEX_INITIALIZER;

/* One open file: the descriptor and which delay rules it has used up. */
struct open_file {
  int fd;
  char name[NAME_MAX + 1];
  unsigned char delayed[MAX_RULES];
};

static double now_seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void sleep_seconds(double seconds) {
  if (seconds <= 0) return;
  struct timespec t;
  t.tv_sec = (time_t)seconds;
  t.tv_nsec = (long)((seconds - (double)t.tv_sec) * 1e9);
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

static void log_line(const char* what, const char* name, off_t offset) {
  if (options.log[0] == '\0') return;
  pthread_mutex_lock(&logLock);
  FILE* f = fopen(options.log, "a");
  if (f != NULL) {
    fprintf(f, "%s %s %lld\n", what, name, (long long)offset);
    fclose(f);
  }
  pthread_mutex_unlock(&logLock);
}

/* The path in SOURCE for a path of the mounted file system ("/" or "/A/B"). */
static void real_path(char* out, const char* path) {
  snprintf(out, PATH_MAX, "%s%s", options.source, path);
}

static int fs_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  char real[PATH_MAX];
  real_path(real, path);
  if (lstat(real, st) != 0) return -errno;
  if (!options.writable) st->st_mode &= ~(mode_t)0222; /* read-only, like a disc */
  return 0;
}

static int fs_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  char real[PATH_MAX];
  real_path(real, path);
  DIR* dir = opendir(real);
  if (dir == NULL) return -errno;
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (fill(buffer, entry->d_name, NULL, 0, 0) != 0) break;
  }
  closedir(dir);
  return 0;
}

static int open_as(const char* path, struct fuse_file_info* fi, int flags, mode_t mode) {
  char real[PATH_MAX];
  real_path(real, path);
  struct open_file* file = calloc(1, sizeof *file);
  if (file == NULL) return -ENOMEM;
  file->fd = open(real, flags, mode);
  if (file->fd < 0) {
    int error = errno;
    free(file);
    return -error;
  }
  const char* slash = strrchr(path, '/');
  snprintf(file->name, sizeof file->name, "%s", slash != NULL ? slash + 1 : path);
  fi->fh = (uint64_t)(uintptr_t)file;
  fi->direct_io = 1;
  return 0;
}

static int fs_open(const char* path, struct fuse_file_info* fi) {
  if (!options.writable) {
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    return open_as(path, fi, O_RDONLY, 0);
  }
  return open_as(path, fi, fi->flags & ~(O_CREAT | O_EXCL), 0);
}

static int fs_read(const char* path, char* buffer, size_t size, off_t offset,
                   struct fuse_file_info* fi) {
  (void)path;
  struct open_file* file = (struct open_file*)(uintptr_t)fi->fh;
  const off_t end = offset + (off_t)size;
  for (int i = 0; i < options.faultCount; ++i) {
    if (strcmp(options.faults[i].name, file->name) == 0 && end > options.faults[i].offset) {
      return -EIO;
    }
  }
  int held = -1;
  for (int i = 0; i < options.delayCount; ++i) {
    if (!file->delayed[i] && strcmp(options.delays[i].name, file->name) == 0 &&
        end > options.delays[i].offset) {
      file->delayed[i] = 1;
      held = i;
      log_line("hold", file->name, offset);
      sleep_seconds((double)options.delays[i].ms / 1000.0);
      break;
    }
  }
  if (options.rate > 0) {
    pthread_mutex_lock(&rateLock);
    const double start = rateNextFree > now_seconds() ? rateNextFree : now_seconds();
    rateNextFree = start + (double)size / options.rate;
    const double until = rateNextFree;
    pthread_mutex_unlock(&rateLock);
    sleep_seconds(until - now_seconds());
  }
  ssize_t got = pread(file->fd, buffer, size, offset);
  int result = got < 0 ? -errno : (int)got;
  if (held >= 0) log_line("release", file->name, offset);
  return result;
}

/* The writable drive: plain pass-through, except that writes wait while the hold file is
 * there. */
static int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  return open_as(path, fi, fi->flags | O_CREAT, mode);
}

static int holding(void) {
  return options.holdWhile[0] != '\0' && access(options.holdWhile, F_OK) == 0;
}

static int fs_write(const char* path, const char* data, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
  (void)path;
  struct open_file* file = (struct open_file*)(uintptr_t)fi->fh;
  if (holding()) {
    log_line("hold-write", file->name, offset);
    while (holding()) sleep_seconds(0.01);
    log_line("release-write", file->name, offset);
  }
  ssize_t done = pwrite(file->fd, data, size, offset);
  return done < 0 ? -errno : (int)done;
}

static int fs_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  if (fi != NULL) {
    struct open_file* file = (struct open_file*)(uintptr_t)fi->fh;
    return ftruncate(file->fd, size) != 0 ? -errno : 0;
  }
  char real[PATH_MAX];
  real_path(real, path);
  return truncate(real, size) != 0 ? -errno : 0;
}

static int fs_unlink(const char* path) {
  char real[PATH_MAX];
  real_path(real, path);
  return unlink(real) != 0 ? -errno : 0;
}

static int fs_mkdir(const char* path, mode_t mode) {
  char real[PATH_MAX];
  real_path(real, path);
  return mkdir(real, mode) != 0 ? -errno : 0;
}

static int fs_rmdir(const char* path) {
  char real[PATH_MAX];
  real_path(real, path);
  return rmdir(real) != 0 ? -errno : 0;
}

static int fs_rename(const char* from, const char* to, unsigned int flags) {
  char realFrom[PATH_MAX], realTo[PATH_MAX];
  real_path(realFrom, from);
  real_path(realTo, to);
  return renameat2(AT_FDCWD, realFrom, AT_FDCWD, realTo, flags) != 0 ? -errno : 0;
}

static int fs_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  (void)fi;
  char real[PATH_MAX];
  real_path(real, path);
  return chmod(real, mode) != 0 ? -errno : 0;
}

static int fs_utimens(const char* path, const struct timespec times[2], struct fuse_file_info* fi) {
  (void)fi;
  char real[PATH_MAX];
  real_path(real, path);
  return utimensat(AT_FDCWD, real, times, AT_SYMLINK_NOFOLLOW) != 0 ? -errno : 0;
}

static int fs_fsync(const char* path, int dataOnly, struct fuse_file_info* fi) {
  (void)path;
  struct open_file* file = (struct open_file*)(uintptr_t)fi->fh;
  return (dataOnly ? fdatasync(file->fd) : fsync(file->fd)) != 0 ? -errno : 0;
}

static int fs_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  struct open_file* file = (struct open_file*)(uintptr_t)fi->fh;
  close(file->fd);
  free(file);
  return 0;
}

static int fs_statfs(const char* path, struct statvfs* st) {
  char real[PATH_MAX];
  real_path(real, path);
  if (statvfs(real, st) != 0) return -errno;
  if (!options.writable) st->f_bfree = st->f_bavail = 0; /* nothing can be written */
  return 0;
}

static const struct fuse_operations operations = {
    .getattr = fs_getattr,
    .readdir = fs_readdir,
    .open = fs_open,
    .read = fs_read,
    .release = fs_release,
    .statfs = fs_statfs,
};

static const struct fuse_operations writableOperations = {
    .getattr = fs_getattr,
    .readdir = fs_readdir,
    .open = fs_open,
    .create = fs_create,
    .read = fs_read,
    .write = fs_write,
    .truncate = fs_truncate,
    .unlink = fs_unlink,
    .mkdir = fs_mkdir,
    .rmdir = fs_rmdir,
    .rename = fs_rename,
    .chmod = fs_chmod,
    .utimens = fs_utimens,
    .fsync = fs_fsync,
    .release = fs_release,
    .statfs = fs_statfs,
};

static int usage(void) {
  fprintf(stderr,
          "usage: slowfs SOURCE MOUNTPOINT [--rate=BYTES_PER_SECOND] [--delay=NAME:OFFSET:MS]... "
          "[--eio=NAME:OFFSET]... [--log=FILE] [--foreground] "
          "[--writable [--hold-writes-while=FILE]]\n");
  return 2;
}

/* NAME:OFFSET or NAME:OFFSET:MS; NAME has no slash. */
static int parse_rule(const char* text, struct rule* rule, int withMs) {
  const char* colon = strchr(text, ':');
  if (colon == NULL || colon == text || (size_t)(colon - text) > NAME_MAX) return 0;
  memcpy(rule->name, text, (size_t)(colon - text));
  rule->name[colon - text] = '\0';
  if (strchr(rule->name, '/') != NULL) return 0;
  char* end;
  errno = 0;
  long long offset = strtoll(colon + 1, &end, 10);
  if (errno != 0 || end == colon + 1 || offset < 0) return 0;
  rule->offset = (off_t)offset;
  if (!withMs) return *end == '\0';
  if (*end != ':') return 0;
  const char* msText = end + 1;
  rule->ms = strtol(msText, &end, 10);
  return end != msText && *end == '\0' && rule->ms >= 0;
}

int main(int argc, char** argv) {
  const char* positional[2] = {NULL, NULL};
  int positionalCount = 0;
  int foreground = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (strncmp(arg, "--rate=", 7) == 0) {
      char* end;
      options.rate = strtod(arg + 7, &end);
      if (end == arg + 7 || *end != '\0' || options.rate < 0) return usage();
    } else if (strncmp(arg, "--delay=", 8) == 0) {
      if (options.delayCount == MAX_RULES ||
          !parse_rule(arg + 8, &options.delays[options.delayCount++], 1)) {
        return usage();
      }
    } else if (strncmp(arg, "--eio=", 6) == 0) {
      if (options.faultCount == MAX_RULES ||
          !parse_rule(arg + 6, &options.faults[options.faultCount++], 0)) {
        return usage();
      }
    } else if (strncmp(arg, "--log=", 6) == 0) {
      /* An absolute path: once running in the background our folder is "/". */
      if (arg[6] != '/') return usage();
      snprintf(options.log, sizeof options.log, "%s", arg + 6);
    } else if (strcmp(arg, "--writable") == 0) {
      options.writable = 1;
    } else if (strncmp(arg, "--hold-writes-while=", 20) == 0) {
      if (arg[20] != '/') return usage();
      snprintf(options.holdWhile, sizeof options.holdWhile, "%s", arg + 20);
    } else if (strcmp(arg, "--foreground") == 0) {
      foreground = 1;
    } else if (arg[0] == '-' || positionalCount == 2) {
      return usage();
    } else {
      positional[positionalCount++] = arg;
    }
  }
  if (positionalCount != 2) return usage();
  if (realpath(positional[0], options.source) == NULL) {
    perror(positional[0]);
    return 1;
  }
  if (strcmp(options.source, "/") == 0) options.source[0] = '\0';

  if (options.holdWhile[0] != '\0' && !options.writable) return usage();
  char* fuseArgs[] = {argv[0],
                      (char*)positional[1],
                      "-o",
                      options.writable ? "rw,fsname=slowfs" : "ro,fsname=slowfs",
                      foreground ? "-f" : NULL,
                      NULL};
  return fuse_main(foreground ? 5 : 4, fuseArgs,
                   options.writable ? &writableOperations : &operations, NULL);
}
