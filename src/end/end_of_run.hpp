// The end of the run: normally, on the user break, or on a run-time error
// with its message on the standard output.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor {

// Where a failure was detected: two 16-bit numbers, shown as "SSSS:OOOO".
struct fault_site {
  std::uint16_t segment;
  std::uint16_t offset;
};

// Ends the run with exit code `code` (1 to 255) and the message
// "Ошибка выполнения NNN по адресу SSSS:OOOO." on the standard output.
[[noreturn]] void run_error(std::uint8_t code, fault_site where);

// From now on a run-time error message ends with a line feed alone, as the
// lines of a file do (for the batch calculation's output), not with 13, 10.
void end_messages_with_line_feed();

// Ends the run with `exit_code` and no message.
[[noreturn]] void end_run(std::uint8_t exit_code);

// The step that writes out held-back console output and hands the terminal
// and the user-break key back; the console registers it at start-up. From
// then on an exception that nothing catches takes this step too before the
// process aborts.
using cleanup_step = void (*)(bool message_follows);
void register_cleanup(cleanup_step step);

// The last step of every end: writes `message` (already in the locale's
// encoding; empty for none) to the standard output and exits with
// `exit_code`. A hook in its place, which must not return: the tests' throws
// instead; the page's terminal in a web browser tells the page and stops the
// program there.
using process_exit = void (*)(int exit_code, std::string_view message);
void set_process_exit(process_exit hook);

}  // namespace zor
