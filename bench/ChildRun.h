// Running one benchmark variant in a child process of its own: its wall
// time, its CPU time (user and system), the rows it printed and its peak
// memory, so that no variant pays for another's memory or caches; and,
// where the child prints them, the wall and CPU time of its work alone.
//
// The peak memory is the one the child prints after its rows, its own
// VmHWM (PeakKb): the ru_maxrss that wait4 gives also counts the parent's
// pages that the child held from its fork until its exec.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include "bench/OwnMeasures.h"

namespace bench {

struct Measure {
  double seconds = 1e9;
  double cpuSeconds = 1e9;
  qint64 rows = 0;
  long peakKb = 0;
  // The child's own time of its work, without the process's start and end,
  // where it prints them after its peak memory; -1 otherwise.
  double runSeconds = -1;
  double runCpuSeconds = -1;
};

// Runs `args` (the program first) in a child; the child prints the rows
// it passed on its standard output, then its peak memory (PeakKb), where
// it can, then, where it measures them, the wall and CPU seconds of its
// work. Exits the benchmark when it fails.
inline Measure RunChild(const QStringList& args) {
  QList<QByteArray> bytes;
  for (const QString& a : args) bytes << a.toLocal8Bit();
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  QElapsedTimer t;
  t.start();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  QByteArray out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(fds[0]);
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  Measure m;
  m.seconds = t.nsecsElapsed() / 1e9;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(2);
  }
  m.cpuSeconds =
      u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  const QList<QByteArray> printed = out.simplified().split(' ');
  m.rows = printed.value(0).toLongLong();
  m.peakKb = printed.size() > 1 ? printed[1].toLong() : u.ru_maxrss;
  if (printed.size() > 3) {
    m.runSeconds = printed[2].toDouble();
    m.runCpuSeconds = printed[3].toDouble();
  }
  return m;
}

}  // namespace bench
