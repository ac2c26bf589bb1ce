// Programming errors: a failed check prints the check's text and where it
// stands in the source, then stops the program. Data never reaches these.
#pragma once

namespace vh {

[[noreturn]] void checkFailed(const char* text, const char* file, int line);

}  // namespace vh

#define VH_CHECK(cond) ((cond) ? (void)0 : ::vh::checkFailed(#cond, __FILE__, __LINE__))
