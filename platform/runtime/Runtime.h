#pragma once
// Everything of the runtime layer in one include.
#include "runtime/Containers.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Reflection.h"
#include "runtime/RuntimeClasses.h"
#include "runtime/String.h"
#include "runtime/Trace.h"
#include "runtime/Value.h"
