// The run's diagnostics as one SARIF 2.1.0 log, which CI systems and
// editors read to annotate the outline.
#ifndef MENU_TOOL_SARIF_H
#define MENU_TOOL_SARIF_H

#include <string>

class diagnostics;

// The base of every relative file name in a log.
inline constexpr char sarif_base_id[] = "SRCROOT";

// The log of one run of the tool called tool_name.  Every warning and
// error, and every failure that names a file, is a result located at its
// file; a failure that names none (a wrong command line) is a notification
// of the run's invocation.  A relative file name is a relative URI on
// sarif_base_id, which stands for working_folder (absolute, as the system
// gives it; empty when not known); an absolute one is a file URI.
std::string sarif_log(const diagnostics& found, const char* tool_name, const std::string& working_folder);

#endif
