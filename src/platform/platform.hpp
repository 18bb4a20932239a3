// The operating system's calls that the text and the end of the run make:
// posix.cpp on Unix and in a web browser, windows.cpp on Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor::platform {

// The name of the character set that text for the user is written in: the
// locale's (call setlocale first); on Windows "CP866" where the standard
// output ends in code page 866 (see write_all), "UTF-8" otherwise.
std::string text_codeset();

// Writes all of `bytes` to descriptor `fd` (0 to 2), resuming after an
// interruption; false, with errno set, when it cannot. On Windows a console
// gets the text in its output code page (in its Unicode form where that code
// page lacks one of its characters); a file or a pipe gets it in the output
// code page of the program's console too, but in UTF-8 without a console,
// under code page 65001 and where the code page lacks the Cyrillic letters.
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
// no character is lost to the ANSI code page, and "/?" or "-?" before any
// "--" read as "--help".
std::vector<std::string> arguments(int argc, char** argv);

// A console window that the program has to itself (on Windows, one made for
// it by a double-click or the Start menu, its input and output on it)
// closes the moment the program ends.
// hold_window_at_end, at the start, makes every end then wait in
// before_exit, with one line in Russian or English asking for a key below
// the last output, so that the last screen or message can be read;
// close_window_at_once takes that back for an end that must be immediate
// (the user break, the window closed). On Unix, where the terminal outlives
// the program, they do nothing.
void hold_window_at_end(bool russian);
void close_window_at_once();
void before_exit(int exit_code);

}  // namespace zor::platform
