// Captures what a piece of code writes to a file descriptor (1 or 2).
#pragma once
#include <stdio.h>
#include <unistd.h>
#include <string>

template <class Fn>
std::string Captured(int fd, Fn fn) {
  fflush(nullptr);
  FILE *tmp = tmpfile();
  int saved = dup(fd);
  dup2(fileno(tmp), fd);
  fn();
  fflush(nullptr);
  dup2(saved, fd);
  close(saved);
  std::string text;
  rewind(tmp);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, tmp)) > 0) text.append(buf, n);
  fclose(tmp);
  return text;
}
