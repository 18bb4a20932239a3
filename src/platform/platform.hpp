// The operating system's calls that the text and the end of the run make:
// posix.cpp on Unix and in a web browser, windows.cpp on Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor::platform {

// The name of the character set that text for the user is written in: the
// locale's (call setlocale first); on Windows the output code page of the
// console when the standard output is one ("CP866" for code page 866), and
// "UTF-8" for a file or a pipe.
std::string text_codeset();

// Writes all of `bytes` to descriptor `fd` (0 to 2), resuming after an
// interruption; false, with errno set, when it cannot. On Windows a console
// gets the text in its output code page (in its Unicode form where that code
// page lacks one of its characters), a file or a pipe in UTF-8.
bool write_all(int fd, std::string_view bytes);

// A write to a closed pipe fails instead of ending the process.
void ignore_broken_pipe();

// Whether standard descriptor `fd` is closed, and the null device put on it.
bool standard_descriptor_closed(int fd);
void open_null_device_on(int fd);

// Whether the user's own language is Russian where no environment variable
// names one: never on Unix, where the C locale's English applies; on Windows
// the user's interface language.
bool user_interface_russian();

// The program's arguments in the character set of text_codeset(): on Unix
// as given; on Windows read from the wide-character command line, so that
// no character is lost to the ANSI code page.
std::vector<std::string> arguments(int argc, char** argv);

}  // namespace zor::platform
