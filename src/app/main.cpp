// kyxapp: the KyX Application Generator.
#include "app/driver.h"
#include "console/standard_streams.h"
#include "console/terminal.h"

int main() {
  open_standard_streams();
  open_terminal_console();
  runapplication();
}
