// Symbol visibility and inlining. The libraries hide everything that is not marked VYR_API.
#pragma once

#define VYR_API __attribute__((visibility("default")))

// For a class nested in an exported one, which would otherwise be exported with it.
#define VYR_HIDDEN __attribute__((visibility("hidden")))

// For the few small functions on the road of every change. The sources that instantiate the kit are
// so large that the compiler's budget for inlining runs out before it gets to them.
#define VYR_INLINE [[gnu::always_inline]] inline
