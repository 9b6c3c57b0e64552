#pragma once
// Registers every class of the platform layer, bases before subclasses.
void registerPlatformClasses();
