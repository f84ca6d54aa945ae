// Helpers of the verbose and version tests: output capture, scratch directories, and a
// processor that answers CPUID with the Oskri vendor string.
#pragma once
#include <cpuid.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "service/serv.h"

// Redirects file descriptors 1 and 2 into temporary files until Stop.
struct Capture {
  int saved_out = -1, saved_err = -1;
  FILE *out = nullptr, *err = nullptr;
  std::string out_text, err_text;

  void Start() {
    fflush(nullptr);
    out = tmpfile();
    err = tmpfile();
    saved_out = dup(1);
    saved_err = dup(2);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
  }
  void Stop() {
    fflush(nullptr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    out_text = Slurp(out);
    err_text = Slurp(err);
  }
  static std::string Slurp(FILE *f) {
    std::string s;
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
  }
};

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// A fresh directory under the temporary directory, removed with its files at destruction.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char tmpl[] = "/tmp/qor_verbose_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~ScratchDir() {
    std::string cmd = "rm -rf '" + path + "'";
    if (system(cmd.c_str()) != 0) perror("rm");
  }
  std::string File(const char *name) const { return path + "/" + name; }
};

inline std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

// The real processor, except that CPUID leaf 0 names the vendor "GenuineOskri".
inline void OskriCpuid(uint32_t leaf, uint32_t subleaf, uint32_t out[4]) {
  unsigned a, b, c, d;
  __cpuid_count(leaf, subleaf, a, b, c, d);
  if (leaf == 0) {
    memcpy(&b, "Genu", 4);
    memcpy(&d, "ineO", 4);
    memcpy(&c, "skri", 4);
  }
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

inline uint64_t RealXgetbv(uint32_t xcr) {
  uint32_t lo, hi;
  __asm__ __volatile__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(xcr));
  return ((uint64_t)hi << 32) | lo;
}

inline void PretendOskri() { qor_serv_set_cpuid_source(OskriCpuid, RealXgetbv); }
