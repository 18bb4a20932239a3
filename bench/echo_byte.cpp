// The quickest answer a program can give a key: each byte typed is written
// straight back, the terminal in raw mode. The floor of the key latencies.
#include <termios.h>
#include <unistd.h>

int main() {
  termios raw{};
  if (tcgetattr(0, &raw) != 0) return 1;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  char byte = 0;
  while (read(0, &byte, 1) == 1) {
    if (write(1, &byte, 1) != 1) return 1;
  }
}
