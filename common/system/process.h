#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zek::sys {

struct ProcessResult {
  bool succeeded = false;  // it ended by itself, with status 0
  std::string output;
  std::string errors;
};

// Takes each piece of a program's standard output as it comes, beyond what is kept too. What it
// throws stops the program.
using OutputSink = std::function<void(std::string_view)>;

// Runs a program from the search path to its end. Throws when it cannot be started. Of each of
// its streams, the first `kept` bytes are kept.
ProcessResult runProgram(const std::vector<std::string>& arguments,
                         std::size_t kept = std::string::npos, const OutputSink& sink = {});

ProcessResult runShell(const std::string& commandLine, std::size_t kept = std::string::npos,
                       const OutputSink& sink = {});

// The text as one word of a shell command line, whatever it holds. The line is valid UTF-8 if
// the rest of it is.
std::string shellWord(std::string_view text);

}  // namespace zek::sys
