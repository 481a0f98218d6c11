// The least a program takes to end: one linked whole, like cdy, that reads a byte from its
// standard input and ends. bench_visit_process starts it on each kind of connection a visit runs
// on, as the floor under the time from a visit's Q to its end.

#include <unistd.h>

int main() {
  char byte = 0;
  return ::read(0, &byte, 1) == 1 ? 0 : 1;
}
