/*
 * Forks the built program with exactly the given arguments and environment, then gathers its
 * output and exit status. The parent polls both pipes together, so the child cannot block on a
 * full one while the other is being read. Once both streams have ended, or the wait has failed or
 * timed out, it reaps the child. Only then does it empty the pseudo-terminal, if there is one.
 */
#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace zor::testing {

program_run run_program(const std::vector<std::string>& args, const environment& env, run_options options) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : env) env_strings.push_back(name + "=" + value);
  std::vector<char*> argv{const_cast<char*>(ZOR_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers reach into env_strings, which must not grow or be destroyed before execve.
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int master = -1;
  const pid_t child = options.controlling_terminal ? forkpty(&master, nullptr, nullptr, nullptr) : fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    if (!options.controlling_terminal) setsid();
    const int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, STDIN_FILENO);
    if (options.stdout_path != nullptr) {
      // The pipe for standard output then has no writer left, so its read end reports the end at
      // once and out stays empty.
      dup2(open(options.stdout_path, O_WRONLY), STDOUT_FILENO);
    } else {
      dup2(out_pipe[1], STDOUT_FILENO);
    }
    dup2(err_pipe[1], STDERR_FILENO);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (options.stdout_closed) close(STDOUT_FILENO);
    execve(ZOR_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held a write end, read could never return 0 and the loop would run into its
  // time limit.
  close(out_pipe[1]);
  close(err_pipe[1]);

  program_run run;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = 2;
  while (open_count > 0) {
    if (poll(fds, 2, options.limit_ms) <= 0) break;  // a program that hangs is killed
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips a negative descriptor, so the other stream can still be waited for.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  if (open_count > 0) kill(child, SIGKILL);
  waitpid(child, &status, 0);
  // SIGKILL, for example, gives 128 + 9 = 137.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (master >= 0) {
    // Without O_NONBLOCK, the loop below could wait forever on a terminal still held open by a
    // descendant.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
      run.terminal.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
  }
  return run;
}

}  // namespace zor::testing
