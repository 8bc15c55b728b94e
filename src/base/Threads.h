// Whether this build can start threads of its own. The page's WebAssembly
// build cannot: threads there need shared memory, which a page opened from
// disk or served without cross-origin isolation headers does not get. Work
// that a second thread would share is then done on the one there is.
#pragma once

namespace vellicord::platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace vellicord::platform
