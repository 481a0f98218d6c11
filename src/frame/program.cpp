#include "frame/program.h"

#include <cstdio>

#include "base/ending.h"
#include "frame/session.h"

namespace cdy {

int runProgram(int argc, char** argv) {
  Session session;
  for (int i = 1; i < argc; ++i) session.visit.args.emplace_back(argv[i]);
  try {
    std::puts("Cadetry v2.56");
    endProgram(0);
  } catch (const ProgramEnd& ending) {
    return session.exits.run(ending);
  }
}

}  // namespace cdy
