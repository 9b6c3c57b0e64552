// The process entry: the standard streams open, every class registered by
// name, the log level from the command line, then the program's own entry
// under the fatal-error guard.
#include "ApplicationMain.h"
#include "ProgramClasses.h"
#include "lime/system/System.h"
#include "lime/utils/Log.h"

int main(int argc, char** argv) {
  lime::system::System::openStandardStreams();
  registerProgramClasses();
  lime::utils::Log::init(argc, argv);
  return lime::system::System::runMain([] { ApplicationMain::main(); });
}
