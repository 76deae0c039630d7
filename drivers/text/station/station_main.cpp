// A second station for the text-file driver's multi-process tests. It opens
// one text file and runs the statements it reads from stdin, one a line,
// answering each with the ErrorCode it left:
//   open MODE | add TEXT | lock | locktimed SECONDS | unlock | close
// and "burst N PREFIX", which adds the lines "PREFIX 0" to "PREFIX N-1",
// answering "ok LINE" for each ADD that answered 0 (else "failed LINE CODE"),
// then "done".
// Timed locks run on a fake clock, so that a wait of one second costs 100
// attempts and no real time.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/text/text_driver.h"
#include "os/chartable.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: text_station FILE\n";
    return 2;
  }
  di::FakeClock clock;
  di::ScopedClock scoped(&clock);
  di::FileDeclaration decl("TXT");
  decl.Driver(&text::TextDispatch).NameVariable(255, argv[1]);
  decl.String("LINE", 20);
  auto file = decl.NewInstance();
  di::FileBlock& block = file->block();

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::intptr_t args[2] = {0, 0};
    std::int32_t code = 0;
    if (command == "open") {
      words >> std::hex >> args[0];
      code = di::OpOpen;
    } else if (command == "add") {
      std::string text;
      std::getline(words >> std::ws, text);
      os::AssignBlankPadded(file->record(), block.RecordSize, text);
      code = di::OpAdd;
    } else if (command == "burst") {
      long count = 0;
      std::string prefix;
      words >> count >> prefix;
      for (long i = 0; i < count; ++i) {
        const std::string text = prefix + " " + std::to_string(i);
        os::AssignBlankPadded(file->record(), block.RecordSize, text);
        di::ClearError();
        block.Dispatch(di::OpAdd, &block, args);
        if (di::ErrorCode() == 0) {
          std::cout << "ok " << text << std::endl;
        } else {
          std::cout << "failed " << text << " " << di::ErrorCode() << std::endl;
        }
      }
      std::cout << "done" << std::endl;
      continue;
    } else if (command == "lock") {
      code = di::OpLock;
    } else if (command == "locktimed") {
      words >> args[0];
      code = di::OpLockTimed;
    } else if (command == "unlock") {
      code = di::OpUnlock;
    } else if (command == "close") {
      code = di::OpClose;
    } else {
      std::cout << "?" << std::endl;
      continue;
    }
    di::ClearError();
    block.Dispatch(code, &block, args);
    std::cout << di::ErrorCode() << std::endl;
  }
  return 0;
}
