// The run's diagnostics as one SARIF 2.1.0 log, which CI systems and
// editors read to annotate the outline.
#ifndef BARFORGE_SARIF_H
#define BARFORGE_SARIF_H

#include <string>

class diagnostics;

// The log of one run of the tool called tool_name: every warning and error
// with its place, every console line of the tool as a result of its own.
std::string sarif_log(const diagnostics& found, const char* tool_name);

#endif
