// Every test binary starts with the whole class registry in place, as the program does.
#include <gtest/gtest.h>

#include "ProgramClasses.h"

namespace {

class RegistryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { registerProgramClasses(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new RegistryEnvironment);

}  // namespace
