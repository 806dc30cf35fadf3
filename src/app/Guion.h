#pragma once

#include <iosfwd>
#include <string>

// Runs headless commands, one per line, against the running engine:
//   seed N | wait SECONDS | frames N | sleep SECONDS | tap slot N | tap stock |
//   tap button NAME | type TEXT | state | quit
// Blank lines and lines starting with '#' are skipped. Returns the process
// exit code: 0, or 2 after naming the line of an unknown or malformed command.
// With `dibujar` every frame is drawn too: a script can drive the real window.
int EjecutarGuion(std::istream& in, double step, std::ostream& out, const std::string& origen,
                  bool dibujar = false);
