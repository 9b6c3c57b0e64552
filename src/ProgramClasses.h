#pragma once
// Registers every class of the program (and of the platform beneath it) by
// its full dotted name. Runs once, first thing at start-up; safe to call again.
void registerProgramClasses();
