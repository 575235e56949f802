// Symbol visibility. The libraries hide everything that is not marked VYR_API.
#pragma once

#define VYR_API __attribute__((visibility("default")))

// For a class nested in an exported one, which would otherwise be exported with it.
#define VYR_HIDDEN __attribute__((visibility("hidden")))
