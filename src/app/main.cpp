// kyxapp: the KyX Application Generator.
#include "app/driver.h"
#include "console/terminal.h"

int main() {
  open_terminal_console();
  runapplication();
}
