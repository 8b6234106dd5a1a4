#pragma once
#include "platform/runtime/Console.h" // the process's one console now lives in the runtime
