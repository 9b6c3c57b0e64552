#pragma once
// Registers every class of the program (and of the platform beneath it) by
// its full dotted name. Runs first thing at start-up; calling it again changes nothing.
void registerProgramClasses();
