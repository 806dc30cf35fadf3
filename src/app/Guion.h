#pragma once

#include <iosfwd>
#include <string>

// Runs headless commands, one per line, against the running engine. The
// commands, their arguments and each argument's range are the table kComandos
// in Guion.cpp (the README lists the same). Blank lines and lines starting
// with '#' are skipped. Returns the process exit code: 0, or 2 after naming
// the line of an unknown or malformed command (quoting at most its first 80
// characters).
int EjecutarGuion(std::istream& in, double step, std::ostream& out, const std::string& origen);
